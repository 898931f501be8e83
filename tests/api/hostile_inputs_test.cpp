// Hostile arguments through the public header: every case returns a status,
// nothing crashes or reads out of bounds, and the session stays usable.
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/synthetic_capture.h"
#include "dmFoq.h"

namespace {

using testcapture::Capture;

// The image is 4:3 by the integer rule h == (w / 4) * 3, here 16 * 3 = 48, so a map that breaks
// the rule is refused. 16x12 keeps it: 4 * 3 = 12.
constexpr int kW = 64, kH = 48, kMapW = 16, kMapH = 12;

// Runs one valid capture and returns its generated image (working-size
// output, which equals the full size here).
std::vector<uint8_t> RunValidCapture() {
  // All inputs are fixed, so two runs on a healthy session give the same bytes;
  // ExpectSessionUsable relies on that.
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  const Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH, 5);
  // Preprocessing borrows the planar image, so this buffer has to live until generation is done.
  std::vector<uint8_t> image = c.ycc444;
  std::vector<uint8_t> out(3 * kW * kH, 0);
  // EXPECT and not ASSERT, because the fatal macros need a function that returns void.
  EXPECT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), kW, kH, nullptr, 0), DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), c.disparity.data(), kMapW, kMapH), DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 200, 5, 20, 0), DMFOQ_OK);
  EXPECT_EQ(dmFoq_Close(), DMFOQ_OK);
  return out;
}

// The reference image is made once, before the first hostile case of this suite, and each test
// ends by comparing a new valid run with it byte for byte. Tests close the session before that
// comparison, so that the valid run starts from a closed one.
class HostileInputs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { reference_ = new std::vector<uint8_t>(RunValidCapture()); }
  static void TearDownTestSuite() {
    delete reference_;
    // Null again so that a repeated run of the suite starts as the first did.
    reference_ = nullptr;
  }
  // After a hostile case the next valid capture gives the same image.
  void ExpectSessionUsable() { EXPECT_EQ(RunValidCapture(), *reference_); }
  static std::vector<uint8_t>* reference_;
};
std::vector<uint8_t>* HostileInputs::reference_ = nullptr;

// Each side may be 1 to 65535. The largest accepted pair has 4294836225 pixels, more than a signed
// 32-bit product can hold, so Init must cope with it without an image at hand.
TEST_F(HostileInputs, InitSizes) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  struct Case {
    int32_t w, h;
    uint32_t expect;
  } cases[] = {{0, 0, DMFOQ_ERR_BAD_SIZE},       {0, 10, DMFOQ_ERR_BAD_SIZE},
               {10, 0, DMFOQ_ERR_BAD_SIZE},      {-1, 10, DMFOQ_ERR_BAD_SIZE},
               {10, -1, DMFOQ_ERR_BAD_SIZE},     {INT_MIN, INT_MIN, DMFOQ_ERR_BAD_SIZE},
               {65536, 10, DMFOQ_ERR_BAD_SIZE},  {10, 65536, DMFOQ_ERR_BAD_SIZE},
               {INT_MAX, INT_MAX, DMFOQ_ERR_BAD_SIZE}, {1, 1, DMFOQ_OK},
               {2, 2, DMFOQ_OK},                 {7, 5, DMFOQ_OK},
               {65535, 65535, DMFOQ_OK},         {4000, 3000, DMFOQ_OK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(dmFoq_Init(calib.data(), 464, c.w, c.h, nullptr, 0), c.expect);
    // Generation without a capture never touches memory.
    uint8_t out[16];
    // The 16 bytes are far too few for nearly all of these sizes, so the call must refuse before
    // it writes. This holds after a refused Init as well as after a good one.
    EXPECT_NE(dmFoq_ReFocusGenYCC444Sep(out, 10, 0, 0, 1), DMFOQ_OK);
    // Closing is also done after an Init that failed.
    dmFoq_Close();
  }
  ExpectSessionUsable();
}

// Whole road at tiny and odd sizes, with maps of every shape of content.
TEST_F(HostileInputs, TinyAndOddCaptures) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  // The sizes cover single pixels, one-pixel rows and columns, odd sides, and maps both much
  // smaller and larger than the image. With six contents each, this makes 60 captures.
  struct Case {
    int w, h, mapW, mapH;
  } sizes[] = {{1, 1, 1, 1}, {2, 2, 1, 1}, {3, 3, 2, 2}, {7, 5, 3, 2},   {4, 3, 4, 3},
               {9, 1, 3, 1}, {1, 9, 1, 3}, {33, 17, 5, 4}, {64, 48, 1, 1}, {8, 6, 200, 150}};
  enum Content { kTwoPlanes, kAllInvalid, kAllZero, kAbove1023, kAlternating, kMaxValue };
  for (const Case& s : sizes) {
    for (int content = kTwoPlanes; content <= kMaxValue; ++content) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " map " << s.mapW << "x" << s.mapH
                                        << " content " << content);
      Capture c = testcapture::MakeTwoPlaneCapture(s.w, s.h, s.mapW, s.mapH, 3);
      // Overwrites the generated map in place; kTwoPlanes falls to the default and keeps it.
      for (size_t i = 0; i < c.disparity.size(); ++i) {
        uint16_t& d = c.disparity[i];
        switch (content) {
          case kAllInvalid: d = 1023; break;
          case kAllZero: d = 0; break;
          // Runs from 1024 to at most 61023, so the cast to 16 bits loses nothing and no value
          // drops back into the range up to 1023.
          case kAbove1023: d = static_cast<uint16_t>(1024 + (i * 977) % 60000); break;
          case kAlternating: d = (i & 1) ? 1023 : 100; break;
          case kMaxValue: d = 65535; break;
          default: break;
        }
      }
      ASSERT_EQ(dmFoq_Init(calib.data(), 464, s.w, s.h, nullptr, 0), DMFOQ_OK);
      // The division truncates, so the test is not an exact ratio. Among the sizes 4x3, 64x48 and
      // 8x6 count as 4:3; of their maps only 1x1 does not, since (1 / 4) * 3 is 0. So only 64x48
      // is refused here.
      const bool fourByThree = s.h == (s.w / 4) * 3;
      const bool mapFourByThree = s.mapH == (s.mapW / 4) * 3;
      const uint32_t prep =
          dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), s.mapW, s.mapH);
      EXPECT_EQ(prep, fourByThree && !mapFourByThree ? DMFOQ_ERR_MAP_NOT_4_3 : DMFOQ_OK);
      std::vector<uint8_t> out(3 * static_cast<size_t>(s.w) * s.h);
      // One luma byte per pixel and two chroma bytes per 2x2 block, with half sizes rounded up:
      // 7x5 takes 35 + 2 * 4 * 3 = 59 bytes. Rounding down would make the buffer too short for odd
      // sizes.
      std::vector<uint8_t> nv21(static_cast<size_t>(s.w) * s.h +
                                2 * static_cast<size_t>((s.w + 1) / 2) * ((s.h + 1) / 2));
      for (uint32_t mode : {0u, 1u}) {
        // After a rejected map there is no capture to generate from.
        const uint32_t want = prep == DMFOQ_OK ? DMFOQ_OK : DMFOQ_ERR_NO_CAPTURE;
        EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 255, s.w / 2, s.h / 2, mode), want);
        // Focus at (w, h) is one past the last pixel and still allowed; the upper bound is
        // inclusive. Both entries run in both modes on one preprocessing, so generating does not
        // use the capture up.
        EXPECT_EQ(dmFoq_ReFocusGen(nv21.data(), 255, s.w, s.h, static_cast<int32_t>(mode)), want);
      }
      dmFoq_Close();
    }
  }
  ExpectSessionUsable();
}

TEST_F(HostileInputs, MapSizesAndPointers) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
  ASSERT_EQ(dmFoq_Init(calib.data(), 464, kW, kH, nullptr, 0), DMFOQ_OK);
  // Only 16 samples, fewer than several of the sizes below claim, so those must be refused before
  // the map is read.
  const std::vector<uint16_t> map(16, 100);
  struct Case {
    int32_t w, h;
  } cases[] = {{0, 0}, {0, 3}, {4, 0}, {-4, 3}, {4, -3}, {INT_MIN, 3}, {65536, 1}, {1, 65536},
               {INT_MAX, 3}, {3, INT_MAX}, {INT_MAX, INT_MAX}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.w << "x" << k.h);
    EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), map.data(), k.w, k.h),
              DMFOQ_ERR_BAD_SIZE);
    const std::vector<uint8_t> nv21 = testcapture::ToNv21(c.ycc444, kW, kH);
    EXPECT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), map.data(), k.w, k.h), DMFOQ_ERR_BAD_SIZE);
  }
  // A 4x4 map matches the 16 samples but is not 4:3, as (4 / 4) * 3 is 3. Getting
  // DMFOQ_ERR_BAD_SIZE therefore also shows that null pointers are tested before the shape.
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(nullptr, map.data(), 4, 4), DMFOQ_ERR_BAD_SIZE);
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), nullptr, 4, 4), DMFOQ_ERR_BAD_SIZE);
  EXPECT_EQ(dmFoq_ReFocusPreProcess(nullptr, map.data(), 4, 4), DMFOQ_ERR_BAD_SIZE);
  // The planar bytes stand in for an NV21 image; they are more than long enough, and the null map
  // is what the call must refuse.
  EXPECT_EQ(dmFoq_ReFocusPreProcess(c.ycc444.data(), nullptr, 4, 4), DMFOQ_ERR_BAD_SIZE);
  // A good capture first, so that the null output is the only thing wrong in the next two calls.
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), kMapW, kMapH),
            DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(nullptr, 10, 1, 1, 0), DMFOQ_ERR_NULL_OUTPUT);
  EXPECT_EQ(dmFoq_ReFocusGen(nullptr, 10, 1, 1, 0), DMFOQ_ERR_NULL_OUTPUT);
  EXPECT_EQ(dmFoq_VersionInfo_Get(nullptr, 256), DMFOQ_ERR_VERSION_BUFFER_NULL);
  // Null pointers are allowed in both table getters and still give DMFOQ_OK.
  EXPECT_EQ(dmFoq_PV_Para1_Get(nullptr, nullptr, nullptr, nullptr), DMFOQ_OK);
  EXPECT_EQ(dmFoq_PV_Para2_Get(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), DMFOQ_OK);
  // A null record is refused whatever length is given with it, also while a session is open.
  EXPECT_EQ(dmFoq_Init(nullptr, 464, kW, kH, nullptr, 0), DMFOQ_CALIB_ERR_NO_DATA);
  EXPECT_EQ(dmFoq_Init(nullptr, 0, kW, kH, nullptr, 0), DMFOQ_CALIB_ERR_NO_DATA);
  dmFoq_Close();
  ExpectSessionUsable();
}

// Strength runs from 0 to 255 and focus from 0 to the full width and height inclusive, so (64, 48)
// passes and 65 or 49 does not.
TEST_F(HostileInputs, StrengthFocusAndExposure) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
  ASSERT_EQ(dmFoq_Init(calib.data(), 464, kW, kH, nullptr, 0), DMFOQ_OK);
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), kMapW, kMapH),
            DMFOQ_OK);
  std::vector<uint8_t> out(3 * kW * kH);
  struct Case {
    uint32_t strength;
    int32_t x, y;
    uint32_t expect;
  } cases[] = {{0, 0, 0, DMFOQ_OK},
               {255, kW, kH, DMFOQ_OK},
               {256, 0, 0, DMFOQ_ERR_BAD_STRENGTH},
               {UINT32_MAX, 0, 0, DMFOQ_ERR_BAD_STRENGTH},
               {256, -1, -1, DMFOQ_ERR_BAD_STRENGTH},  // strength is tested first
               {10, -1, 0, DMFOQ_ERR_BAD_FOCUS},
               {10, 0, -1, DMFOQ_ERR_BAD_FOCUS},
               {10, kW + 1, 0, DMFOQ_ERR_BAD_FOCUS},
               {10, 0, kH + 1, DMFOQ_ERR_BAD_FOCUS},
               {10, INT_MIN, INT_MIN, DMFOQ_ERR_BAD_FOCUS},
               {10, INT_MAX, INT_MAX, DMFOQ_ERR_BAD_FOCUS}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.strength << " at " << k.x << "," << k.y);
    EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), k.strength, k.x, k.y, 1), k.expect);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float sub = std::numeric_limits<float>::denorm_min();
  // One bad value per pair, f-number first and then exposure time, with a valid ISO, so each check
  // is met alone. The two calls after the loop do the same for the ISO.
  const float exposures[][2] = {{0, 0.01f}, {-2, 0.01f}, {sub, 0.01f}, {nan, 0.01f}, {inf, 0.01f},
                                {2, 0},     {2, -0.01f}, {2, sub},     {2, nan},     {2, inf}};
  for (const auto& e : exposures) EXPECT_EQ(dmFoq_ExposureInfo_Set(e[0], e[1], 100), DMFOQ_ERR_BAD_EXPOSURE);
  EXPECT_EQ(dmFoq_ExposureInfo_Set(2.0f, 0.01f, 0), DMFOQ_ERR_BAD_EXPOSURE);
  EXPECT_EQ(dmFoq_ExposureInfo_Set(2.0f, 0.01f, INT_MIN), DMFOQ_ERR_BAD_EXPOSURE);
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(inf), DMFOQ_ERR_BAD_FNUMBER);
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(-inf), DMFOQ_ERR_BAD_FNUMBER);
  // An unknown pattern type is not an error by status.
  EXPECT_EQ(dmFoq_PatternType_Set(UINT32_MAX), DMFOQ_OK);
  dmFoq_Close();
  ExpectSessionUsable();
}

// Every size is tried with zeros, with 0xFF and with pseudo-random bytes, and must end in success
// or in a status from 0x6001 to 0x600D.
TEST_F(HostileInputs, CalibrationBlobsOfEveryRecognisedSize) {
  const uint32_t sizes[] = {464, 466, 496, 1403, 2801, 1499, 2993, 512, 514, 544, 1547, 1643};
  // A fixed seed: the standard defines this generator's sequence, so a failing blob comes back on
  // the next run. The dump further down continues the same sequence.
  std::mt19937 rng(99);
  for (uint32_t size : sizes) {
    for (int fill = 0; fill < 3; ++fill) {
      SCOPED_TRACE(::testing::Message() << size << " fill " << fill);
      std::vector<uint8_t> blob(size);
      for (auto& b : blob) b = fill == 0 ? 0 : fill == 1 ? 0xFF : static_cast<uint8_t>(rng());
      const uint32_t status = dmFoq_Init(blob.data(), size, kW, kH, nullptr, 0);
      // Plain layouts of zeros parse (a degenerate camera); the rest fail cleanly.
      EXPECT_TRUE(status == DMFOQ_OK || (status >= 0x6001 && status <= 0x600D)) << status;
      if (status == DMFOQ_OK) {
        // A degenerate calibration still runs the road without faults.
        Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
        std::vector<uint8_t> out(3 * kW * kH);
        // Neither status is checked, since a degenerate camera promises no particular result. The
        // output still has its full size, so that only a real overrun shows.
        if (dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), kMapW, kMapH) ==
            DMFOQ_OK)
          dmFoq_ReFocusGenYCC444Sep(out.data(), 255, kW / 2, kH / 2, 0);
      }
      dmFoq_Close();
    }
  }
  // Keys and dumps of every length class.
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  std::vector<uint8_t> dump(8192);
  for (auto& b : dump) b = static_cast<uint8_t>(rng());
  // Steps around 32, larger sizes up to the whole buffer, and lengths of zero and below.
  for (int32_t len : {-1, 0, 1, 31, 32, 33, 1024, 2048, 3000, 4096, 8192, INT_MIN}) {
    SCOPED_TRACE(len);
    // Keeps the claimed length within the 8192 bytes that exist; negative lengths pass through
    // unchanged.
    const int32_t safeLen = len > 8192 ? 8192 : len;
    // First with a valid record beside the dump, then with the dump alone. The statuses are not
    // checked; the calls must only return.
    dmFoq_Init(calib.data(), 464, kW, kH, dump.data(), safeLen);
    dmFoq_Init(nullptr, 0, kW, kH, dump.data(), safeLen);
    dmFoq_Close();
  }
  ExpectSessionUsable();
}

// A capture whose preprocessing was rejected, or an Init that failed, must not
// leave generation writing at the size of an earlier capture. Each output
// buffer is exactly the size the public rules give for the current capture;
// AddressSanitizer catches any write past it.
TEST_F(HostileInputs, StaleSizesOfAnEarlierCaptureAreNeverUsed) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  // The same rounding up of the chroma halves as above: 17x9 takes 153 + 2 * 9 * 5 = 243 bytes.
  auto nv21Bytes = [](size_t w, size_t h) { return w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2); };
  // 32x24 is 4:3, so its 5x5 map is refused, once with speed mode and once without. 17x9 is not,
  // as (17 / 4) * 3 is 12, so there the map is accepted and generation must write at the small
  // size.
  struct Case {
    int bigW, bigH, smallW, smallH;
    bool speed;
  } cases[] = {{48, 40, 32, 24, false}, {48, 40, 32, 24, true}, {40, 30, 17, 9, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.bigW << "x" << k.bigH << " then " << k.smallW << "x"
                                      << k.smallH << " speed " << k.speed);
    // An earlier capture at the larger size, preprocessed in full.
    Capture big = testcapture::MakeTwoPlaneCapture(k.bigW, k.bigH, kMapW, kMapH);
    // No dmFoq_Close comes between the two captures: the second Init has to replace the sizes
    // while the larger capture is still held.
    ASSERT_EQ(dmFoq_Init(calib.data(), 464, k.bigW, k.bigH, nullptr, 0), DMFOQ_OK);
    if (k.speed) dmFoq_SpeedMode_Set(1);
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(big.ycc444.data(), big.disparity.data(), kMapW, kMapH),
              DMFOQ_OK);
    // A smaller capture whose map is refused (4:3 image, map not 4:3).
    ASSERT_EQ(dmFoq_Init(calib.data(), 464, k.smallW, k.smallH, nullptr, 0), DMFOQ_OK);
    Capture small = testcapture::MakeTwoPlaneCapture(k.smallW, k.smallH, 5, 5);
    const uint32_t prep =
        dmFoq_ReFocusPreProcessYCC444Sep(small.ycc444.data(), small.disparity.data(), 5, 5);
    // For 32x24 this is 2304 bytes against 5760 for 48x40, so writing at the old size would run
    // well past the end.
    const size_t planar = 3 * static_cast<size_t>(k.smallW) * k.smallH;
    for (int mode = 0; mode < 3; ++mode) {
      // A new buffer on each pass, exactly as long as the output.
      std::vector<uint8_t> out(planar);
      // A refused map leaves no capture: nothing of the earlier one is used.
      const uint32_t want = prep == DMFOQ_OK ? DMFOQ_OK : DMFOQ_ERR_NO_CAPTURE;
      EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 100, 1, 1, mode), want);
      std::vector<uint8_t> nv21(nv21Bytes(k.smallW, k.smallH));
      EXPECT_EQ(dmFoq_ReFocusGen(nv21.data(), 100, 1, 1, mode), want);
    }
    dmFoq_Close();
  }
  ExpectSessionUsable();
}

// A failed Init records the new size's aspect before its calibration is
// refused; the 1080-line output must still follow the capture held.
TEST_F(HostileInputs, FailedInitKeepsTheOutputShapeOfTheCaptureHeld) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  // 4:3, while the Init that fails below asks for 16:9, so the two shapes give different widths at
  // 1080 lines.
  constexpr int w = 1600, h = 1200;
  Capture c = testcapture::MakeTwoPlaneCapture(w, h, 160, 120);
  ASSERT_EQ(dmFoq_Init(calib.data(), 464, w, h, nullptr, 0), DMFOQ_OK);
  dmFoq_SpeedMode_Set(1);
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), 160, 120),
            DMFOQ_OK);
  const std::vector<uint8_t> zeros(496, 0);  // a wrapped size that never unwraps
  ASSERT_EQ(dmFoq_Init(zeros.data(), 496, 1920, 1080, nullptr, 0), DMFOQ_CALIB_ERR_UNWRAP);
  // At 1080 lines a 4:3 capture is 1440 wide. Taking the failed Init's 1920 instead would write
  // 6220800 bytes into these 4665600.
  std::vector<uint8_t> out(3 * 1440 * 1080);
  // Success here also shows that a refused calibration leaves the earlier capture in place,
  // whereas an Init that succeeds drops it, as the next test checks.
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 200, w / 2, h / 2, 1), DMFOQ_OK);
  std::vector<uint8_t> nv21(1440 * 1080 * 3 / 2);
  EXPECT_EQ(dmFoq_ReFocusGen(nv21.data(), 200, w / 2, h / 2, 1), DMFOQ_OK);
  dmFoq_Close();
  ExpectSessionUsable();
}

TEST_F(HostileInputs, CallsOutOfOrder) {
  std::vector<uint8_t> out(3 * kW * kH);
  Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH);
  // Closing without an open session, twice in a row, must do no harm.
  dmFoq_Close();
  dmFoq_Close();
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 10, 0, 0, 0), DMFOQ_ERR_NO_CAPTURE);
  EXPECT_EQ(dmFoq_ReFocusGen(out.data(), 10, 0, 0, 0), DMFOQ_ERR_NO_CAPTURE);
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  ASSERT_EQ(dmFoq_Init(calib.data(), 464, kW, kH, nullptr, 0), DMFOQ_OK);
  // Init alone is not enough: generation needs a successful preprocessing after it.
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 10, 0, 0, 0), DMFOQ_ERR_NO_CAPTURE);
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), kMapW, kMapH),
            DMFOQ_OK);
  // Init again keeps nothing of the capture.
  ASSERT_EQ(dmFoq_Init(calib.data(), 464, kW, kH, nullptr, 0), DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 10, 0, 0, 0), DMFOQ_ERR_NO_CAPTURE);
  dmFoq_Close();
  ExpectSessionUsable();
}

}  // namespace
