// The whole road at the sizes that pick the delivery routes (1080 lines or
// more, 721 .. 1079 lines, an image that is its own working size, portrait,
// both aspect classes, a working size below half the input, speed and normal
// mode), driven through the public header only, as a careful caller would:
// every input and output buffer holds exactly what the header documents and
// ends at an inaccessible page, so any access past it faults, and the bytes
// before it are checked after every call.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "guarded_buffer.h"
#include "common/documented_sizes.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"

namespace {

using apitest::GuardedBuffer;

using documented::Nv21Bytes;
using documented::Nv21Room;
using documented::PlanarOutputSize;
using documented::Size;

struct RouteSize {
  uint32_t w, h, mapW, mapH;
};
void PrintTo(const RouteSize& r, std::ostream* os) {
  *os << r.w << "x" << r.h << " map " << r.mapW << "x" << r.mapH;
}

// Maps of a 4:3 image are 4:3 too.
const RouteSize kRouteSizes[] = {
    {600, 1100, 60, 110},    // own working size, 1080 lines or more, portrait
    {640, 1080, 64, 108},    // own working size, exactly 1080 lines
    {1280, 721, 128, 72},    // 721 .. 1079 lines; own size only in normal mode
    {1280, 960, 160, 120},   // 4:3, own size in normal mode, 721 .. 1079 lines
    {1600, 1208, 160, 121},  // 4:3 class, not exactly 4:3
    {2400, 1000, 240, 100},  // wide, under 1080 lines, working size taller than the input
    {1920, 1080, 192, 108},  // equal to the 16:9 working size
    {1080, 1920, 108, 192},  // portrait of it
    {2560, 1920, 160, 120},  // 4:3, working size not below half the input
    {4000, 3000, 160, 120},  // 4:3, working size below half the input
    {3000, 4000, 90, 120},   // portrait of the 4:3 class, not exactly 4:3
    {1, 65535, 3, 512},      // the tallest images
    {2, 65535, 3, 512},
};

const uint32_t kOutModes[] = {0, 1, 2, UINT32_MAX};
constexpr uint32_t kStrength = 200;

// Near on the left third and on the top third, far elsewhere; a map of
// width 1 still varies.
std::vector<uint16_t> TwoPlaneMap(uint32_t w, uint32_t h) {
  std::vector<uint16_t> map(static_cast<size_t>(w) * h, 24);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if (x < w / 3 || y < h / 3) map[static_cast<size_t>(y) * w + x] = 96;
  return map;
}

// Textured planar input and its NV21 form, each in a buffer of exactly the
// documented size.
void FillInput(GuardedBuffer& planar, GuardedBuffer& nv21, uint32_t w, uint32_t h) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> ycc(3 * n);
  uint32_t state = 0x9E3779B9u ^ (w * 31 + h);
  for (size_t i = 0; i < ycc.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    ycc[i] = static_cast<uint8_t>(i < n ? 40 + (state >> 8) % 160 : 100 + (state >> 8) % 56);
  }
  std::memcpy(planar.data(), ycc.data(), ycc.size());
  const std::vector<uint8_t> frame =
      testcapture::ToNv21(ycc, static_cast<int>(w), static_cast<int>(h));
  std::memcpy(nv21.data(), frame.data(), frame.size());
}

class RouteSizes : public ::testing::TestWithParam<std::tuple<RouteSize, bool>> {
 protected:
  void TearDown() override { dmFoq_Close(); }

  // Every generating entry and outMode; each output in a buffer of exactly
  // its documented size. The NV21 image is the planar one converted, at the
  // same size.
  void GenerateEveryWay(const std::string& what) {
    const RouteSize& r = std::get<0>(GetParam());
    const bool speed = std::get<1>(GetParam());
    const int32_t fx = static_cast<int32_t>(r.w / 6), fy = static_cast<int32_t>(r.h / 6);
    for (uint32_t mode : kOutModes) {
      SCOPED_TRACE(::testing::Message() << what << ", outMode " << mode);
      const Size ps = PlanarOutputSize(r.w, r.h, speed, mode);
      GuardedBuffer planar(3 * static_cast<size_t>(ps.w) * ps.h);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(planar.data(), kStrength, fx, fy, mode), DMFOQ_OK);
      ASSERT_TRUE(planar.HeadIntact());

      const int32_t nvMode = static_cast<int32_t>(mode);
      GuardedBuffer nv21(Nv21Bytes(Nv21Room(r.w, r.h, nvMode)));
      ASSERT_EQ(dmFoq_ReFocusGen(nv21.data(), kStrength, fx, fy, nvMode), DMFOQ_OK);
      ASSERT_TRUE(nv21.HeadIntact());
      ASSERT_LE(Nv21Bytes(ps), nv21.size());
      EXPECT_EQ(std::memcmp(nv21.data(), planar.data(), static_cast<size_t>(ps.w) * ps.h), 0)
          << "the NV21 luma is not the planar image's";
    }
  }
};

TEST_P(RouteSizes, OutputsStayInTheirDocumentedBuffers) {
  const RouteSize& r = std::get<0>(GetParam());
  const bool speed = std::get<1>(GetParam());
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), static_cast<int32_t>(r.w),
                       static_cast<int32_t>(r.h), nullptr, 0),
            DMFOQ_OK);
  if (speed) {
    ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  }

  const size_t n = static_cast<size_t>(r.w) * r.h;
  GuardedBuffer planar(3 * n), nv21(Nv21Bytes({r.w, r.h}));
  FillInput(planar, nv21, r.w, r.h);
  const std::vector<uint16_t> map = TwoPlaneMap(r.mapW, r.mapH);
  const std::vector<uint16_t> flat(map.size(), 60);
  const int32_t mw = static_cast<int32_t>(r.mapW), mh = static_cast<int32_t>(r.mapH);

  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), map.data(), mw, mh), DMFOQ_OK);
  ASSERT_TRUE(planar.HeadIntact());
  GenerateEveryWay("planar input");
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), map.data(), mw, mh), DMFOQ_OK);
  GenerateEveryWay("NV21 input");
  // A flat map delivers the input (copied or shrunk): through one entry per
  // mode, both entries over the two modes.
  const uint32_t prep = speed ? dmFoq_ReFocusPreProcess(nv21.data(), flat.data(), mw, mh)
                              : dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), flat.data(), mw, mh);
  ASSERT_EQ(prep, DMFOQ_OK);
  GenerateEveryWay("flat map");
  ASSERT_TRUE(planar.HeadIntact());
  ASSERT_TRUE(nv21.HeadIntact());
}

std::string RouteSizeName(const ::testing::TestParamInfo<std::tuple<RouteSize, bool>>& info) {
  const RouteSize& r = std::get<0>(info.param);
  return std::to_string(r.w) + "x" + std::to_string(r.h) + (std::get<1>(info.param) ? "_speed" : "_normal");
}

INSTANTIATE_TEST_SUITE_P(Grid, RouteSizes,
                         ::testing::Combine(::testing::ValuesIn(kRouteSizes), ::testing::Bool()),
                         RouteSizeName);

}  // namespace

// Speed mode turned on between preprocessing and generation applies from the
// next capture: the capture held keeps the sizes and the image of the mode
// it was preprocessed in (the caller sized its buffers by that mode).
TEST(SpeedModeAfterPreprocessing, AppliesFromTheNextCapture) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  // Own working size at 1080 lines; a working size taller than the input.
  const RouteSize sizes[] = {{640, 1080, 64, 108}, {2400, 1000, 240, 100}};
  for (const RouteSize& r : sizes) {
    SCOPED_TRACE(::testing::Message() << r.w << "x" << r.h);
    ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()),
                         static_cast<int32_t>(r.w), static_cast<int32_t>(r.h), nullptr, 0),
              DMFOQ_OK);
    GuardedBuffer planar(3 * static_cast<size_t>(r.w) * r.h), nv21(Nv21Bytes({r.w, r.h}));
    FillInput(planar, nv21, r.w, r.h);
    const std::vector<uint16_t> map = TwoPlaneMap(r.mapW, r.mapH);
    const int32_t mw = static_cast<int32_t>(r.mapW), mh = static_cast<int32_t>(r.mapH);
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), map.data(), mw, mh), DMFOQ_OK);
    const int32_t fx = static_cast<int32_t>(r.w / 6), fy = static_cast<int32_t>(r.h / 6);
    for (uint32_t mode : kOutModes) {
      SCOPED_TRACE(::testing::Message() << "outMode " << mode);
      const Size normal = PlanarOutputSize(r.w, r.h, false, mode);
      const size_t bytes = 3 * static_cast<size_t>(normal.w) * normal.h;
      ASSERT_EQ(dmFoq_SpeedMode_Set(0), DMFOQ_OK);  // leaves normal mode on
      GuardedBuffer before(bytes);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(before.data(), kStrength, fx, fy, mode), DMFOQ_OK);
      ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
      GuardedBuffer after(bytes);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(after.data(), kStrength, fx, fy, mode), DMFOQ_OK);
      ASSERT_TRUE(after.HeadIntact());
      EXPECT_EQ(std::memcmp(before.data(), after.data(), bytes), 0);
      GuardedBuffer nv(Nv21Bytes(documented::Nv21Room(r.w, r.h, static_cast<int32_t>(mode))));
      ASSERT_EQ(dmFoq_ReFocusGen(nv.data(), kStrength, fx, fy, static_cast<int32_t>(mode)), DMFOQ_OK);
      ASSERT_TRUE(nv.HeadIntact());
    }
    // The next capture is preprocessed and generated in speed mode.
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), map.data(), mw, mh), DMFOQ_OK);
    for (uint32_t mode : kOutModes) {
      const Size speed = PlanarOutputSize(r.w, r.h, true, mode);
      GuardedBuffer out(3 * static_cast<size_t>(speed.w) * speed.h);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), kStrength, fx, fy, mode), DMFOQ_OK);
      ASSERT_TRUE(out.HeadIntact());
    }
    dmFoq_Close();
  }
}
