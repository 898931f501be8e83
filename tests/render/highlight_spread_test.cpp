// Dark-scene highlight spreading into HighlightPlane.
#include "render/highlight_spread.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/level_render_support.h"
#include "render/gaussian_u16.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

// Checks the plane that highlight spreading leaves in HighlightPlane. Each test starts from a copy
// of the fixture's distance map, raises by hand the pixels that the highlight should reach, and
// passes the result through Finish. The product call then runs on the same map and mask, and the
// two planes must agree in every value. The level tables have to be built first, since both the
// kernel walk and Finish read them.
constexpr int kW = 34, kH = 30, kWorkW = 68, kWorkH = 60;

// The expected plane from a spread map built here: smoothed and enlarged.
std::vector<uint16_t> Finish(std::vector<uint16_t> s) {
  // Takes the map by value because the blur works in place. Index 0 is the first blurred level,
  // whatever level the spreading used.
  GaussianBlurU16Threaded(s.data(), kW, kH, LevelRadius[0], LevelGaussians[0]);
  std::vector<uint16_t> out(kWorkW * kWorkH);
  UpscalePlaneU16(out.data(), s.data(), kW, kH, kWorkW, kWorkH);
  return out;
}

void Raise(std::vector<uint16_t>& s, int row, int c0, int c1, uint16_t v) {
  if (row < 0 || row >= kH) return;
  for (int c = std::max(c0, 0); c <= std::min(c1, kW - 1); ++c) {
    // Keeps the larger value: 268 replaces the near 100 but leaves the far patch at 400.
    s[row * kW + c] = std::max(s[row * kW + c], v);
  }
}

class HighlightSpreadTest : public ::testing::Test {
 protected:
  levelsupport::SessionGuard guard_;
  // Near object (100) with a far patch (400) just below-right of the
  // highlight at (15, 12): its 4 x 4 window holds 7 x 100 and 9 x 400,
  // so A = 4300 / 16 = 268.
  std::vector<uint16_t> distance = std::vector<uint16_t>(kW * kH, 100);
  std::vector<uint8_t> mask = std::vector<uint8_t>(kW * kH, 0);
  void SetUp() override {
    for (int y = 13; y <= 15; ++y) {
      for (int x = 16; x <= 18; ++x) distance[y * kW + x] = 400;
    }
    mask[12 * kW + 15] = 255;
    mask[1 * kW + 20] = 255;  // y < T: spreads nothing
    mask[12 * kW + 32] = 255;  // x >= w - T: spreads nothing
  }
};

TEST_F(HighlightSpreadTest, DiscRaisesTheTopLevelDisc) {
  levelsupport::BuildDiscTables();
  std::vector<uint16_t> s = distance;
  const auto disc = levelsupport::DiscWindow(4);  // 225 pixels
  int pixels = 0;
  for (const auto& p : disc) pixels += p.b - p.a + 1;
  EXPECT_EQ(pixels, 225);
  // Offsets are relative to the highlight at column 15, row 12.
  for (const auto& p : disc) Raise(s, 12 + p.dy, 15 + p.a, 15 + p.b, 268);
  SpreadHighlightsDisc(mask.data(), kWorkW, kWorkH, kW, kH, distance.data());
  ASSERT_NE(HighlightPlane, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(HighlightPlane, HighlightPlane + kWorkW * kWorkH), Finish(s));
}

TEST_F(HighlightSpreadTest, PatternRaisesTheKernelUpright) {
  for (uint32_t shape : {0u, 1u, 2u}) {
    SCOPED_TRACE(shape);
    levelsupport::BuildPatternTables(shape);
    std::vector<uint16_t> s = distance;
    const int r = LevelRadius[3], d = 2 * r + 1;
    for (int k = 0; k < d; ++k) {
      const uint16_t* row = PatternSpanLists[3] + k * d;
      // row[0] counts the entries after it, two per span, so 4 visits i = 1 and 3, and 0 visits
      // nothing. The casts restore negative columns: 0xfffe is -2.
      for (int i = 1; i < row[0]; i += 2) {
        Raise(s, 12 - r + k, 15 + static_cast<int16_t>(row[i]), 15 + static_cast<int16_t>(row[i + 1]),
              268);
      }
    }
    SpreadHighlightsPattern(mask.data(), kWorkW, kWorkH, kW, kH, distance.data());
    ASSERT_NE(HighlightPlane, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(HighlightPlane, HighlightPlane + kWorkW * kWorkH), Finish(s));
  }
}

TEST_F(HighlightSpreadTest, NoHighlightGivesTheSmoothedMap) {
  levelsupport::BuildDiscTables();
  // Clears the spreading highlight too, so no pixel may be raised.
  std::fill(mask.begin(), mask.end(), 0);
  SpreadHighlightsDisc(mask.data(), kWorkW, kWorkH, kW, kH, distance.data());
  ASSERT_NE(HighlightPlane, nullptr);
  EXPECT_EQ(std::vector<uint16_t>(HighlightPlane, HighlightPlane + kWorkW * kWorkH),
            Finish(distance));
}

}  // namespace
}  // namespace dmfoq
