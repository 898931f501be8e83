// Routes of the input downscaling: copy, via the half image, direct.
#include "prep/input_downscale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "api/session_state.h"
#include "prep/working_sizes.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

// Checks which way the input is shrunk to the working size by comparing the bytes with the same
// resampler calls made directly. The task takes its sizes and input from the global session, so
// each test first sets these through SetInput, then calls Run and looks at both the output and the
// half image left in the session. The half image is expected only when the working size is
// strictly below half the full size in both directions. The fixture saves the session before a
// test and puts it back afterwards, so no test sees another's state.
class InputDownscale : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSession;
    gSession.inputImage = nullptr;
    // The input belongs to the fixture's vector, so the session must not count it as its own.
    gSession.inputOwned = 0;
    ClearHalf();
  }
  static void ClearHalf() {
    gSession.halfImage.clear();
    gSession.halfImageValid = 0;
  }
  void TearDown() override {
    gSession.inputImage = nullptr;
    gSession = saved_;
  }

  // Random input of w x h set as the session's (borrowed) input.
  void SetInput(int w, int h, int workW, int workH) {
    std::mt19937 rng(w * 31 + h);
    input_.resize(3 * static_cast<size_t>(w) * h);
    for (auto& v : input_) v = static_cast<uint8_t>(rng());
    gSession.inputImage = input_.data();
    gSession.fullWidth = static_cast<uint16_t>(w);
    gSession.fullHeight = static_cast<uint16_t>(h);
    gSession.workWidth = static_cast<uint16_t>(workW);
    gSession.workHeight = static_cast<uint16_t>(workH);
  }

  std::vector<uint8_t> Run() {
    const size_t workN = static_cast<size_t>(gSession.workWidth) * gSession.workHeight;
    // The filler makes output bytes that the task fails to write stand out against the random
    // input.
    std::vector<uint8_t> work(3 * workN, 0xA5);
    DownscaleInputToWorkTask(work.data(), workN,
                             static_cast<size_t>(gSession.fullWidth) * gSession.fullHeight);
    return work;
  }

  // Plane p shrunk from (sw, sh) to (dw, dh), straight from the resampler.
  static std::vector<uint8_t> Shrink(const uint8_t* img, int sw, int sh, int dw, int dh, int p) {
    std::vector<uint8_t> out(static_cast<size_t>(dw) * dh);
    DownscalePlaneU8(out.data(), img + static_cast<size_t>(p) * sw * sh, sw, sh, dw, dh);
    return out;
  }

  static std::vector<uint8_t> Plane(const std::vector<uint8_t>& img, int w, int h, int p) {
    const size_t n = static_cast<size_t>(w) * h;
    return std::vector<uint8_t>(img.begin() + p * n, img.begin() + (p + 1) * n);
  }

  SessionState saved_;
  std::vector<uint8_t> input_;
};

TEST_F(InputDownscale, EqualSizeIsCopied) {
  SetInput(64, 36, 64, 36);
  // Five bytes fit no half image here; finding them afterwards shows that the copy route leaves
  // the buffer alone.
  gSession.halfImage.assign(5, 9);
  EXPECT_EQ(Run(), input_);
  EXPECT_EQ(gSession.halfImageValid, 0);
  EXPECT_EQ(gSession.halfImage.size(), 5u);
}

struct RouteCase {
  int fullW, fullH, workW, workH;
  bool viaHalf;
};

TEST_F(InputDownscale, RoutesGiveTheirResamplerChains) {
  const RouteCase cases[] = {
      {100, 80, 30, 20, true},    // below half in both directions
      {101, 81, 49, 39, true},    // halves rounded down: 50 x 40
      {100, 80, 50, 20, false},   // width equal to half: direct
      {100, 80, 30, 40, false},   // height equal to half: direct
      {100, 80, 60, 44, false},
      {100, 80, 100, 20, false},  // one side kept
  };
  for (const RouteCase& c : cases) {
    // Without this, the half image of an earlier case would still be there when a direct case
    // expects none.
    ClearHalf();
    SetInput(c.fullW, c.fullH, c.workW, c.workH);
    const std::vector<uint8_t> work = Run();
    const int hw = c.fullW / 2, hh = c.fullH / 2;
    EXPECT_EQ(gSession.halfImageValid, c.viaHalf ? 1 : 0) << c.fullW << "x" << c.fullH;
    // The size has to hold before Plane cuts the half image into three, or its iterators would run
    // past the end.
    if (c.viaHalf) ASSERT_EQ(gSession.halfImage.size(), 3u * hw * hh);
    else EXPECT_TRUE(gSession.halfImage.empty());
    for (int p = 0; p < 3; ++p) {
      std::vector<uint8_t> expect;
      if (c.viaHalf) {
        const std::vector<uint8_t> half = Shrink(input_.data(), c.fullW, c.fullH, hw, hh, p);
        EXPECT_EQ(Plane(gSession.halfImage, hw, hh, p), half) << "half plane " << p;
        // The shrunk half holds a single plane, hence index 0 whatever p is. Rounding happens at
        // both steps, so the expected bytes must pass through the same intermediate.
        expect = Shrink(half.data(), hw, hh, c.workW, c.workH, 0);
      } else {
        expect = Shrink(input_.data(), c.fullW, c.fullH, c.workW, c.workH, p);
      }
      EXPECT_EQ(Plane(work, c.workW, c.workH, p), expect)
          << c.fullW << "x" << c.fullH << " -> " << c.workW << "x" << c.workH << " plane " << p;
    }
  }
}

// 2560 x 1920: working 1440 x 1080, and 1440 is not below 1280: direct.
TEST_F(InputDownscale, RealSizeDirectRoute) {
  uint16_t sw, sh, ww, wh;
  ComputeWorkingSizes(2560, 1920, &sw, &sh, &ww, &wh, 0);
  ASSERT_EQ(ww, 1440);
  ASSERT_EQ(wh, 1080);
  SetInput(2560, 1920, ww, wh);
  const std::vector<uint8_t> work = Run();
  EXPECT_EQ(gSession.halfImageValid, 0);
  EXPECT_TRUE(gSession.halfImage.empty());
  // Plane 2 is the last one, starting 2 * 2560 * 1920 = 9830400 bytes into the input, so a wrong
  // plane offset would show here.
  EXPECT_EQ(Plane(work, ww, wh, 2), Shrink(input_.data(), 2560, 1920, ww, wh, 2));
  EXPECT_EQ(Plane(work, ww, wh, 0), Shrink(input_.data(), 2560, 1920, ww, wh, 0));
}

}  // namespace
}  // namespace dmfoq
