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
    // Own working size in normal mode with an odd side: the NV21 image of
    // outMode 1 is larger than the 1920 x 1080 room.
    {1918, 1081, 192, 108},
    {1081, 1918, 108, 192},
    {705, 2940, 70, 294},
    {33, 62836, 3, 512},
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

// The speed mode of the capture and of the generating calls: off, on before
// preprocessing, or turned on after a normal preprocessing (generation then
// follows speed mode while the capture keeps its normal working size).
enum class Sequence { kNormal, kSpeed, kNormalThenSpeed };

class RouteSizes : public ::testing::TestWithParam<std::tuple<RouteSize, Sequence>> {
 protected:
  void TearDown() override { dmFoq_Close(); }

  const RouteSize& Route() const { return std::get<0>(GetParam()); }
  Sequence Seq() const { return std::get<1>(GetParam()); }

  // A new session in the sequence's preprocessing mode (only dmFoq_Init
  // turns speed mode off).
  void Open() {
    const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
    ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()),
                         static_cast<int32_t>(Route().w), static_cast<int32_t>(Route().h), nullptr,
                         0),
              DMFOQ_OK);
    if (Seq() == Sequence::kSpeed) {
      ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
    }
  }

  // Every generating entry and outMode; each output in a buffer of exactly
  // its documented size. The NV21 image is the planar one converted, at the
  // same size, or refused without a write where it exceeds its room.
  void GenerateEveryWay(const std::string& what) {
    const RouteSize& r = Route();
    const bool captureSpeed = Seq() == Sequence::kSpeed;
    if (Seq() == Sequence::kNormalThenSpeed) {
      ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
    }
    const bool callSpeed = Seq() != Sequence::kNormal;
    const int32_t fx = static_cast<int32_t>(r.w / 6), fy = static_cast<int32_t>(r.h / 6);
    for (uint32_t mode : kOutModes) {
      SCOPED_TRACE(::testing::Message() << what << ", outMode " << mode);
      const Size ps = PlanarOutputSize(r.w, r.h, captureSpeed, callSpeed, mode);
      GuardedBuffer planar(3 * static_cast<size_t>(ps.w) * ps.h);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(planar.data(), kStrength, fx, fy, mode), DMFOQ_OK);
      ASSERT_TRUE(planar.HeadIntact());

      const int32_t nvMode = static_cast<int32_t>(mode);
      GuardedBuffer nv21(Nv21Bytes(Nv21Room(r.w, r.h, nvMode)));
      const uint32_t status = dmFoq_ReFocusGen(nv21.data(), kStrength, fx, fy, nvMode);
      if (documented::Nv21Refused(r.w, r.h, captureSpeed, callSpeed, nvMode)) {
        ASSERT_EQ(status, DMFOQ_ERR_BAD_SIZE);
        ASSERT_TRUE(nv21.Untouched());
        continue;
      }
      ASSERT_EQ(status, DMFOQ_OK);
      ASSERT_TRUE(nv21.HeadIntact());
      ASSERT_LE(Nv21Bytes(ps), nv21.size());
      EXPECT_EQ(std::memcmp(nv21.data(), planar.data(), static_cast<size_t>(ps.w) * ps.h), 0)
          << "the NV21 luma is not the planar image's";
    }
  }
};

TEST_P(RouteSizes, OutputsStayInTheirDocumentedBuffers) {
  const RouteSize& r = Route();
  const size_t n = static_cast<size_t>(r.w) * r.h;
  GuardedBuffer planar(3 * n), nv21(Nv21Bytes({r.w, r.h}));
  FillInput(planar, nv21, r.w, r.h);
  const std::vector<uint16_t> map = TwoPlaneMap(r.mapW, r.mapH);
  const std::vector<uint16_t> flat(map.size(), 60);
  const int32_t mw = static_cast<int32_t>(r.mapW), mh = static_cast<int32_t>(r.mapH);

  Open();
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), map.data(), mw, mh), DMFOQ_OK);
  ASSERT_TRUE(planar.HeadIntact());
  GenerateEveryWay("planar input");
  Open();
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), map.data(), mw, mh), DMFOQ_OK);
  GenerateEveryWay("NV21 input");
  // A flat map delivers the input (copied or resized): through one entry
  // per sequence.
  Open();
  const uint32_t prep = Seq() == Sequence::kNormal
                            ? dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), flat.data(), mw, mh)
                            : dmFoq_ReFocusPreProcess(nv21.data(), flat.data(), mw, mh);
  ASSERT_EQ(prep, DMFOQ_OK);
  GenerateEveryWay("flat map");
  ASSERT_TRUE(planar.HeadIntact());
  ASSERT_TRUE(nv21.HeadIntact());
}

std::string RouteSizeName(const ::testing::TestParamInfo<std::tuple<RouteSize, Sequence>>& info) {
  const RouteSize& r = std::get<0>(info.param);
  const char* seq[] = {"_normal", "_speed", "_normal_then_speed"};
  return std::to_string(r.w) + "x" + std::to_string(r.h) +
         seq[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Grid, RouteSizes,
                         ::testing::Combine(::testing::ValuesIn(kRouteSizes),
                                            ::testing::Values(Sequence::kNormal, Sequence::kSpeed,
                                                              Sequence::kNormalThenSpeed)),
                         RouteSizeName);

}  // namespace

// Speed mode turned on after a normal preprocessing counts at the call: a
// 3000 x 4000 capture keeps its full size for outMode 0 and gives the
// 1080-line size for outMode 1, and both differ from normal-mode generation
// (the fast composition). The planar image sized for normal mode would be
// overrun at outMode 1.
TEST(SpeedModeAfterPreprocessing, CountsAtTheGeneratingCall) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  const RouteSize r = {3000, 4000, 90, 120};
  ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()),
                       static_cast<int32_t>(r.w), static_cast<int32_t>(r.h), nullptr, 0),
            DMFOQ_OK);
  GuardedBuffer planar(3 * static_cast<size_t>(r.w) * r.h), nv21(Nv21Bytes({r.w, r.h}));
  FillInput(planar, nv21, r.w, r.h);
  const std::vector<uint16_t> map = TwoPlaneMap(r.mapW, r.mapH);
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(planar.data(), map.data(), static_cast<int32_t>(r.mapW),
                                             static_cast<int32_t>(r.mapH)),
            DMFOQ_OK);
  const int32_t fx = 500, fy = 600;
  struct Expect { uint32_t mode, normalW, normalH, speedW, speedH; };
  const Expect cases[] = {{0, 3000, 4000, 3000, 4000}, {1, 1080, 1440, 1920, 1080}};
  std::vector<std::vector<uint8_t>> normal;
  for (const Expect& c : cases) {
    ASSERT_EQ(PlanarOutputSize(r.w, r.h, false, false, c.mode).w, c.normalW);
    GuardedBuffer out(3 * static_cast<size_t>(c.normalW) * c.normalH);
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), kStrength, fx, fy, c.mode), DMFOQ_OK);
    normal.emplace_back(out.data(), out.data() + out.size());
  }
  ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  for (size_t i = 0; i < 2; ++i) {
    const Expect& c = cases[i];
    SCOPED_TRACE(::testing::Message() << "outMode " << c.mode);
    const Size ps = PlanarOutputSize(r.w, r.h, false, true, c.mode);
    ASSERT_EQ(ps.w, c.speedW);
    ASSERT_EQ(ps.h, c.speedH);
    GuardedBuffer out(3 * static_cast<size_t>(ps.w) * ps.h);
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), kStrength, fx, fy, c.mode), DMFOQ_OK);
    ASSERT_TRUE(out.HeadIntact());
    if (c.mode == 0) {
      EXPECT_NE(std::memcmp(out.data(), normal[i].data(), out.size()), 0)
          << "speed mode at the call did not change the composition";
    }
    GuardedBuffer nv(Nv21Bytes(Nv21Room(r.w, r.h, static_cast<int32_t>(c.mode))));
    ASSERT_EQ(dmFoq_ReFocusGen(nv.data(), kStrength, fx, fy, static_cast<int32_t>(c.mode)),
              DMFOQ_OK);
    ASSERT_TRUE(nv.HeadIntact());
    EXPECT_EQ(std::memcmp(nv.data(), out.data(), static_cast<size_t>(ps.w) * ps.h), 0);
  }
  dmFoq_Close();
}
