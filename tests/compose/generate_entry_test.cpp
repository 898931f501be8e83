#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "generate_test_util.h"
#include "platform/image_kit.h"

using namespace dmfoq;
using composetest::ExpectedImage;
using composetest::HandCapture;
using composetest::Px;
using composetest::Route;

namespace {

constexpr uint8_t kSentinel = 0xA7;

// Output buffer with room for `bytes` and a sentinel tail.
struct OutBuffer {
  std::vector<uint8_t> bytes;
  size_t size;
  explicit OutBuffer(size_t n) : bytes(n + 4096, kSentinel), size(n) {}
  std::vector<uint8_t> Image() const { return {bytes.begin(), bytes.begin() + size}; }
  bool TailUntouched() const {
    for (size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kSentinel) return false;
    return true;
  }
  bool Untouched() const {
    for (uint8_t b : bytes)
      if (b != kSentinel) return false;
    return true;
  }
};

struct RouteCase {
  const char* name;
  uint32_t fw, fh, ww, wh, sw, sh;
  bool speed, halfImage;
  uint32_t outMode;
  Route route;
  uint32_t ow, oh;
};

// Sizes chosen so that each route's size test decides as at the real sizes
// (working below half the input or not, 720 and 1080 lines).
const RouteCase kRoutes[] = {
    {"full via half (4000x3000 from 1440x1080)", 200, 150, 48, 36, 16, 12, false, false, 0, Route::kFullViaHalf, 200, 150},
    {"full direct (2560x1920 from 1440x1080)", 80, 60, 48, 36, 16, 12, false, false, 0, Route::kFullDirect, 80, 60},
    {"working size", 80, 60, 48, 36, 16, 12, false, false, 1, Route::kCopy, 48, 36},
    {"full equals working, mode 0", 48, 36, 48, 36, 16, 12, false, false, 0, Route::kCopy, 48, 36},
    {"full equals working, mode 1", 48, 36, 48, 36, 16, 12, false, false, 1, Route::kCopy, 48, 36},
    {"speed, 720 lines or fewer", 100, 700, 48, 36, 16, 12, true, false, 1, Route::kCopy, 48, 36},
    {"speed, 721..1079 lines, direct", 80, 730, 48, 36, 16, 12, true, false, 1, Route::kLineDirect, 48, 36},
    {"speed, 721..1079 lines, own half", 100, 730, 48, 36, 16, 12, true, false, 1, Route::kLineViaHalf, 48, 36},
    {"speed, 721..1079 lines, session half", 100, 730, 48, 36, 16, 12, true, true, 1, Route::kLineViaHalf, 48, 36},
    {"speed, full size via half", 200, 150, 48, 36, 16, 12, true, true, 0, Route::kFullViaHalf, 200, 150},
    {"speed, full equals working above 720 lines", 40, 730, 40, 730, 20, 365, true, false, 1, Route::kLineDirect, 40, 730},
};

TEST(Generate, EveryRouteDeliversItsImage) {
  for (const RouteCase& c : kRoutes) {
    SCOPED_TRACE(c.name);
    HandCapture cap(c.fw, c.fh, c.ww, c.wh, c.sw, c.sh, c.speed, c.halfImage);
    const int fx = c.fw / 6, fy = c.fh / 2;  // on the near plane
    OutBuffer out(3 * Px(c.ow, c.oh));
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 230, fx, fy, c.outMode), DMFOQ_OK);
    EXPECT_TRUE(out.TailUntouched());
    ASSERT_EQ(out.Image(), ExpectedImage(cap, c.route, 230, fx, fy, c.ow, c.oh));
  }
}

// Speed mode turned on after a normal capture counts at the call: the fast
// composition and the speed-mode routes, on the capture's own working size.
TEST(Generate, SpeedModeTurnedOnAfterANormalCaptureCountsAtTheCall) {
  const RouteCase cases[] = {
      {"721..1079 lines: 1080-line route at the working size", 80, 730, 48, 36, 16, 12, false, false, 1, Route::kLineDirect, 48, 36},
      {"full size via half", 200, 150, 48, 36, 16, 12, false, false, 0, Route::kFullViaHalf, 200, 150},
      {"working size", 80, 60, 48, 36, 16, 12, false, false, 1, Route::kCopy, 48, 36},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandCapture cap(c.fw, c.fh, c.ww, c.wh, c.sw, c.sh, /*speed=*/false);
    const int fx = c.fw / 6, fy = c.fh / 2;
    OutBuffer normal(3 * Px(c.ow, c.oh));
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(normal.bytes.data(), 230, fx, fy, c.outMode), DMFOQ_OK);
    ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
    OutBuffer out(3 * Px(c.ow, c.oh));
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 230, fx, fy, c.outMode), DMFOQ_OK);
    EXPECT_TRUE(out.TailUntouched());
    ASSERT_EQ(out.Image(), ExpectedImage(cap, c.route, 230, fx, fy, c.ow, c.oh));
    EXPECT_NE(out.Image(), normal.Image());
  }
}

TEST(Generate, FlatMapReturnsTheInputForAnyArguments) {
  struct Args { uint32_t strength; int32_t fx, fy; };
  const Args args[] = {{300, -1, -5}, {0, 0, 0}, {255, 100000, 3}};
  HandCapture cap(80, 60, 48, 36, 16, 12, false);
  cap.MakeFlat();
  std::vector<uint8_t> shrunk(3 * Px(48, 36));
  for (int p = 0; p < 3; ++p)
    DownscalePlaneU8(shrunk.data() + p * Px(48, 36), cap.input.data() + p * Px(80, 60), 80, 60, 48, 36);
  for (const Args& a : args) {
    OutBuffer full(cap.input.size());
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(full.bytes.data(), a.strength, a.fx, a.fy, 0), DMFOQ_OK);
    EXPECT_EQ(full.Image(), cap.input);
    OutBuffer work(shrunk.size());
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(work.bytes.data(), a.strength, a.fx, a.fy, 1), DMFOQ_OK);
    EXPECT_EQ(work.Image(), shrunk);
    EXPECT_TRUE(work.TailUntouched());
  }
}

TEST(Generate, StrengthAndFocusLimits) {
  HandCapture cap(80, 60, 48, 36, 16, 12, false);
  struct Case { uint32_t strength; int32_t fx, fy; uint32_t status; };
  const Case cases[] = {
      {256, 10, 10, DMFOQ_ERR_BAD_STRENGTH}, {255, 10, 10, DMFOQ_OK},
      {0, 80, 60, DMFOQ_OK},                 {10, -1, 0, DMFOQ_ERR_BAD_FOCUS},
      {10, 0, -1, DMFOQ_ERR_BAD_FOCUS},      {10, 81, 0, DMFOQ_ERR_BAD_FOCUS},
      {10, 0, 61, DMFOQ_ERR_BAD_FOCUS},      {256, -1, 0, DMFOQ_ERR_BAD_STRENGTH},
  };
  for (const Case& c : cases) {
    OutBuffer out(3 * Px(80, 60));
    EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), c.strength, c.fx, c.fy, 0), c.status)
        << c.strength << " " << c.fx << "," << c.fy;
    if (c.status != DMFOQ_OK) {
      EXPECT_TRUE(out.Untouched());
    }
    OutBuffer nv(3 * Px(80, 60));
    EXPECT_EQ(dmFoq_ReFocusGen(nv.bytes.data(), c.strength, c.fx, c.fy, 0), c.status);
    if (c.status != DMFOQ_OK) {
      EXPECT_TRUE(nv.Untouched());
    }
  }
}

TEST(Generate, NoCaptureAndNullOutput) {
  OutBuffer out(3 * Px(80, 60));
  {
    HandCapture cap(80, 60, 48, 36, 16, 12, false);
    EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(nullptr, 10, 1, 1, 0), DMFOQ_ERR_NULL_OUTPUT);
    EXPECT_EQ(dmFoq_ReFocusGen(nullptr, 10, 1, 1, 0), DMFOQ_ERR_NULL_OUTPUT);
    // The session's image forgotten, maps and levels released (dmFoq_Close),
    // for a flat and for a non-flat capture.
    for (bool flat : {false, true}) {
      if (flat) cap.MakeFlat();
      ASSERT_EQ(dmFoq_Close(), DMFOQ_OK);
      for (uint32_t mode : {0u, 1u}) {
        EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 10, 1, 1, mode), DMFOQ_ERR_NO_CAPTURE);
        EXPECT_EQ(dmFoq_ReFocusGen(out.bytes.data(), 10, 1, 1, static_cast<int32_t>(mode)),
                  DMFOQ_ERR_NO_CAPTURE);
      }
    }
    // An image recorded again (a preprocessing that failed its map check)
    // without maps or levels: still nothing to compose from.
    gSession.inputImage = cap.input.data();
    gSession.maxDistance = 900;
    gSession.minDistance = 100;
    EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 10, 1, 1, 0), DMFOQ_ERR_NO_CAPTURE);
    gSession.inputImage = nullptr;
  }
  // A fresh session (before any preprocessing), and one just opened.
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 10, 1, 1, 0), DMFOQ_ERR_NO_CAPTURE);
  const std::vector<uint8_t> record = testcapture::PlainRecordV1();
  ASSERT_EQ(dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), 80, 60, nullptr, 0), DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 10, 1, 1, 0), DMFOQ_ERR_NO_CAPTURE);
  EXPECT_EQ(dmFoq_ReFocusGen(out.bytes.data(), 10, 1, 1, 1), DMFOQ_ERR_NO_CAPTURE);
  EXPECT_TRUE(out.Untouched());
  dmFoq_Close();
  gSession = SessionState{};
}

// NV21 of the planar image: luma, then (Cr, Cb) of each block's top-left pixel.
std::vector<uint8_t> Nv21Of(const std::vector<uint8_t>& planar, uint32_t w, uint32_t h) {
  std::vector<uint8_t> out(Px(w, h) + 2 * Px((w + 1) / 2, (h + 1) / 2));
  fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(planar.data(), planar.data() + 2 * Px(w, h),
                                                   planar.data() + Px(w, h), w, h, 0, 0, 0,
                                                   out.data(), out.data() + Px(w, h), 0, 0);
  return out;
}

TEST(Generate, Nv21EntryConvertsThePlanarImage) {
  struct Case { const char* name; uint32_t fw, fh; bool speed; int32_t mode; uint32_t ow, oh; };
  const Case cases[] = {
      {"full size", 200, 150, false, 0, 200, 150},
      {"working size", 80, 60, false, 1, 48, 36},
      // The buffer rule says the full 80 x 730 here; the planar entry writes
      // the 48 x 36 working size, and that is what the caller gets.
      {"speed, 730 lines", 80, 730, true, 1, 48, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandCapture cap(c.fw, c.fh, 48, 36, 16, 12, c.speed);
    OutBuffer planar(3 * Px(c.ow, c.oh));
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(planar.bytes.data(), 200, 20, 20, c.mode), DMFOQ_OK);
    const std::vector<uint8_t> want = Nv21Of(planar.Image(), c.ow, c.oh);
    OutBuffer nv(want.size());
    ASSERT_EQ(dmFoq_ReFocusGen(nv.bytes.data(), 200, 20, 20, c.mode), DMFOQ_OK);
    EXPECT_EQ(nv.Image(), want);
    EXPECT_TRUE(nv.TailUntouched());
  }
}

// Speed mode, an input that is its own working size with 1080 lines or more:
// outMode 1 gives the 1080-line image (1920 x 1080, composited over the input
// shrunk to it), every other outMode the input's own size, the composed
// image as it is, the same as in normal mode; the NV21 entry converts the
// same image into the room of that size.
TEST(Generate, OwnWorkingSizeOf1080LinesInSpeedMode) {
  HandCapture cap(16, 1082, 16, 1082, 16, 1082, true);
  const int fx = 2, fy = 500;
  for (bool flat : {false, true}) {
    SCOPED_TRACE(flat ? "flat map" : "two planes");
    if (flat) cap.MakeFlat();
    const std::vector<uint8_t> own = flat ? cap.input : ExpectedImage(cap, Route::kCopy, 200, fx, fy, 16, 1082);
    for (uint32_t mode : {0u, 2u, UINT32_MAX}) {
      OutBuffer planar(3 * Px(16, 1082));
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(planar.bytes.data(), 200, fx, fy, mode), DMFOQ_OK) << mode;
      EXPECT_TRUE(planar.TailUntouched()) << mode;
      EXPECT_EQ(planar.Image(), own) << mode;
      const std::vector<uint8_t> nvWant = Nv21Of(own, 16, 1082);
      OutBuffer nv(nvWant.size());
      ASSERT_EQ(dmFoq_ReFocusGen(nv.bytes.data(), 200, fx, fy, static_cast<int32_t>(mode)), DMFOQ_OK)
          << mode;
      EXPECT_TRUE(nv.TailUntouched()) << mode;
      EXPECT_EQ(nv.Image(), nvWant) << mode;
    }
    OutBuffer line(3 * Px(1920, 1080));
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(line.bytes.data(), 200, fx, fy, 1), DMFOQ_OK);
    EXPECT_TRUE(line.TailUntouched());
    if (!flat) {
      EXPECT_EQ(line.Image(), ExpectedImage(cap, Route::kLineDirect, 200, fx, fy, 1920, 1080));
    }
    OutBuffer room(1920 * 1080 * 3 / 2);
    EXPECT_EQ(dmFoq_ReFocusGen(room.bytes.data(), 200, fx, fy, 1), DMFOQ_OK);
    EXPECT_TRUE(room.TailUntouched());
  }
}

// The real sizes of the speed-mode 1080-line route: a 4000 x 3000 capture
// with working size 960 x 720 comes out at 1440 x 1080, composited over the
// input shrunk through the 2000 x 1500 half image.
TEST(Generate, SpeedModeLineRouteAtFullScale) {
  HandCapture cap(4000, 3000, 960, 720, 480, 360, true, true);
  const int fx = 600, fy = 1500;
  OutBuffer out(3 * Px(1440, 1080));
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.bytes.data(), 255, fx, fy, 1), DMFOQ_OK);
  EXPECT_TRUE(out.TailUntouched());
  const std::vector<uint8_t> want = ExpectedImage(cap, Route::kLineViaHalf, 255, fx, fy, 1440, 1080);
  ASSERT_EQ(out.Image(), want);
  // Without the session's half image the call makes its own: same image.
  gSession.halfImageValid = 0;
  OutBuffer again(want.size());
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(again.bytes.data(), 255, fx, fy, 1), DMFOQ_OK);
  EXPECT_EQ(again.Image(), want);
  // The NV21 entry writes 1440 x 1080 NV21, the planar image converted.
  const std::vector<uint8_t> nvWant = Nv21Of(want, 1440, 1080);
  ASSERT_EQ(nvWant.size(), 1440u * 1080u * 3 / 2);
  OutBuffer nv(nvWant.size());
  ASSERT_EQ(dmFoq_ReFocusGen(nv.bytes.data(), 255, fx, fy, 1), DMFOQ_OK);
  EXPECT_EQ(nv.Image(), nvWant);
  EXPECT_TRUE(nv.TailUntouched());
}

}  // namespace
