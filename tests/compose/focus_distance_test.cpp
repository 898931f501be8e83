#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "compose/focus_distance.h"

using namespace dmfoq;

namespace {

// Plain count over the clipped window, then the first strict maximum of 1 .. 1023.
uint32_t ReferenceMode(const std::vector<uint16_t>& map, int w, int h, int x, int y, int r) {
  std::vector<int> count(1024, 0);
  for (int yy = y - r; yy <= y + r; ++yy)
    for (int xx = x - r; xx <= x + r; ++xx)
      if (yy >= 0 && yy < h && xx >= 0 && xx < w) ++count[map[yy * w + xx]];
  uint32_t best = 0;
  int bestCount = 0;
  for (int v = 1; v < 1024; ++v)
    if (count[v] > bestCount) bestCount = count[v], best = v;
  return best;
}

TEST(FocusWindow, RadiusFollowsTheSizes) {
  EXPECT_EQ(FocusWindowRadius(1080, 360), 24);
  EXPECT_EQ(FocusWindowRadius(720, 360), 16);
  EXPECT_EQ(FocusWindowRadius(300, 300), 8);
}

TEST(FocusWindow, CornerWindowCountsOnlyPixelsInside) {
  // 100 x 80 map of 7; the 25 x 25 top-left corner window holds 625 pixels.
  // Value 9 on 624 pixels right of and below it loses; value 5 placed on
  // 313 pixels inside the corner window wins over the 312 left of 7.
  const int w = 100, h = 80;
  std::vector<uint16_t> map(w * h, 9);
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) map[y * w + x] = (y * 25 + x) < 313 ? 5 : 7;
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 0, 0, 1080, 360), 5u);
  for (int i = 312; i < 313; ++i) map[(i / 25) * w + i % 25] = 7;  // now 312 of 5, 313 of 7
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 0, 0, 1080, 360), 7u);
  // Bottom-right corner: the same 25 x 25 window.
  std::vector<uint16_t> flip(map.rbegin(), map.rend());
  EXPECT_EQ(FindWindowHistogramMode(flip.data(), w, h, w - 1, h - 1, 1080, 360), 7u);
}

TEST(FocusWindow, TiesZeroAndInvalid) {
  const int w = 40, h = 40;
  std::vector<uint16_t> map(w * h, 0);
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 20, 20, 720, 360), 0u);  // only zeros
  for (int i = 0; i < w * h; ++i) map[i] = i % 2 ? 300 : 200;  // equal counts
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 20, 20, 2, 1), 200u);
  std::fill(map.begin(), map.end(), 1023);
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 20, 20, 1080, 360), 1023u);
  // Zeros outnumbering a value never win.
  std::fill(map.begin(), map.end(), 0);
  map[20 * w + 20] = 600;
  EXPECT_EQ(FindWindowHistogramMode(map.data(), w, h, 20, 20, 1080, 360), 600u);
}

TEST(FocusWindow, MatchesPlainCountOnRandomMaps) {
  std::mt19937 rng(5);
  struct Case { int w, h; uint16_t workMin, smallMin; };
  const Case cases[] = {{64, 48, 1080, 360}, {33, 90, 720, 360}, {7, 5, 1080, 360}, {120, 70, 300, 300}};
  for (const Case& c : cases) {
    std::vector<uint16_t> map(c.w * c.h);
    for (auto& v : map) v = static_cast<uint16_t>(rng() % 12 == 0 ? 1023 : rng() % 40);
    const int r = FocusWindowRadius(c.workMin, c.smallMin);
    for (int t = 0; t < 20; ++t) {
      const int x = rng() % (c.w + 1), y = rng() % (c.h + 1);  // the far edge is a valid focus
      ASSERT_EQ(FindWindowHistogramMode(map.data(), c.w, c.h, x, static_cast<uint16_t>(y),
                                        c.workMin, c.smallMin),
                ReferenceMode(map, c.w, c.h, x, y, r))
          << c.w << "x" << c.h << " at " << x << "," << y;
    }
  }
}

}  // namespace
