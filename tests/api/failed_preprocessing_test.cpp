// A preprocessing call that fails leaves no capture to generate from: both
// generating entries refuse every outMode with DMFOQ_ERR_NO_CAPTURE, write
// nothing and read neither the failed call's image nor the earlier one
// (a planar image is borrowed only until the next preprocessing call, so the
// caller may free both), until a preprocessing call succeeds. Every image is
// made inaccessible after the failed call, so a read of it faults.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/documented_sizes.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "guarded_buffer.h"

namespace {

using apitest::GuardedBuffer;

constexpr int32_t kW = 64, kH = 48;  // a 4:3 image: its map must be 4:3 too
constexpr int32_t kMapW = 16, kMapH = 12;
const uint32_t kOutModes[] = {0, 1, 2, UINT32_MAX};

// An image in a buffer of its exact size, planar or NV21.
std::unique_ptr<GuardedBuffer> ImageOf(const testcapture::Capture& c, bool nv21) {
  const std::vector<uint8_t> bytes = nv21 ? testcapture::ToNv21(c.ycc444, c.width, c.height) : c.ycc444;
  auto b = std::make_unique<GuardedBuffer>(bytes.size());
  std::memcpy(b->data(), bytes.data(), bytes.size());
  return b;
}

uint32_t Preprocess(bool nv21, GuardedBuffer* image, const uint16_t* map, int32_t mw, int32_t mh) {
  uint8_t* p = image ? image->data() : nullptr;
  return nv21 ? dmFoq_ReFocusPreProcess(p, map, mw, mh)
              : dmFoq_ReFocusPreProcessYCC444Sep(p, map, mw, mh);
}

// Both entries, every outMode: `expect`; on a refusal nothing is written.
void GenerateEveryWay(uint32_t expect, const std::string& what) {
  for (uint32_t mode : kOutModes) {
    SCOPED_TRACE(::testing::Message() << what << ", outMode " << mode);
    GuardedBuffer planar(3 * static_cast<size_t>(kW) * kH);
    EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(planar.data(), 200, kW / 6, kH / 2, mode), expect);
    if (expect != DMFOQ_OK) {
      EXPECT_TRUE(planar.Untouched());
    }
    GuardedBuffer nv21(documented::Nv21Bytes({kW, kH}));
    EXPECT_EQ(dmFoq_ReFocusGen(nv21.data(), 200, kW / 6, kH / 2, static_cast<int32_t>(mode)), expect);
    if (expect != DMFOQ_OK) {
      EXPECT_TRUE(nv21.Untouched());
    }
  }
}

void Open() {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), kW, kH, nullptr, 0),
            DMFOQ_OK);
}

// The ways a preprocessing call fails.
struct Failure {
  const char* name;
  bool nv21;
  int32_t mapW, mapH;
  bool nullMap;
  uint32_t status;
};
const Failure kFailures[] = {
    {"planar, map not 4:3", false, 80, 89, false, DMFOQ_ERR_MAP_NOT_4_3},
    {"NV21, map not 4:3", true, 80, 89, false, DMFOQ_ERR_MAP_NOT_4_3},
    {"planar, map width 0", false, 0, 12, false, DMFOQ_ERR_BAD_SIZE},
    {"NV21, map height negative", true, 16, -12, false, DMFOQ_ERR_BAD_SIZE},
    {"planar, null map", false, 16, 12, true, DMFOQ_ERR_BAD_SIZE},
    {"NV21, null map", true, 16, 12, true, DMFOQ_ERR_BAD_SIZE},
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

uint32_t Fail(const Failure& f, GuardedBuffer* image) {
  const std::vector<uint16_t> map(static_cast<size_t>(80) * 89, 40);
  return Preprocess(f.nv21, image, f.nullMap ? nullptr : map.data(), f.mapW, f.mapH);
}

class FailedPreprocessing : public ::testing::TestWithParam<Failure> {
 protected:
  void TearDown() override { dmFoq_Close(); }
};

// The first preprocessing after dmFoq_Init fails: there never was a capture.
TEST_P(FailedPreprocessing, FirstAfterInitLeavesNoCapture) {
  const Failure& f = GetParam();
  Open();
  const testcapture::Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
  std::unique_ptr<GuardedBuffer> image = ImageOf(c, f.nv21);
  ASSERT_EQ(Fail(f, image.get()), f.status);
  image->Release();
  GenerateEveryWay(DMFOQ_ERR_NO_CAPTURE, "after the failed call");
}

// After good captures (a non-flat and a flat map, from either entry), a
// failed call ends the capture; the next good one brings generation back.
TEST_P(FailedPreprocessing, AfterAGoodCaptureLeavesNoCaptureUntilTheNextGoodOne) {
  const Failure& f = GetParam();
  for (bool goodNv21 : {false, true}) {
    for (bool flat : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "good capture " << (goodNv21 ? "NV21" : "planar")
                                        << (flat ? ", flat map" : ""));
      Open();
      testcapture::Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
      if (flat) c.disparity.assign(c.disparity.size(), 50);
      std::unique_ptr<GuardedBuffer> good = ImageOf(c, goodNv21);
      ASSERT_EQ(Preprocess(goodNv21, good.get(), c.disparity.data(), kMapW, kMapH), DMFOQ_OK);
      GenerateEveryWay(DMFOQ_OK, "good capture");

      std::unique_ptr<GuardedBuffer> bad = ImageOf(c, f.nv21);
      ASSERT_EQ(Fail(f, bad.get()), f.status);
      bad->Release();
      good->Release();
      GenerateEveryWay(DMFOQ_ERR_NO_CAPTURE, "after the failed call");

      std::unique_ptr<GuardedBuffer> again = ImageOf(c, !f.nv21);
      ASSERT_EQ(Preprocess(!f.nv21, again.get(), c.disparity.data(), kMapW, kMapH), DMFOQ_OK);
      GenerateEveryWay(DMFOQ_OK, "next good capture");
      dmFoq_Close();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedPreprocessing, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
