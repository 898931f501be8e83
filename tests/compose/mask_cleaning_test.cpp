#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "compose/mask_cleaning.h"

using namespace dmfoq;

namespace {

// The rule pixel by pixel on a snapshot.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& m, int w, int h) {
  const int k = 7 * h / 1080;
  std::vector<uint8_t> out = m;
  for (int y = k; y < h - k; ++y)
    for (int x = k; x < w - k; ++x) {
      const uint8_t c = m[y * w + x];
      if (!c) continue;
      bool l = false, r = false, u = false, d = false;
      for (int i = 1; i <= k; ++i) {
        l |= m[y * w + x - i] != c;
        r |= m[y * w + x + i] != c;
        u |= m[(y - i) * w + x] != c;
        d |= m[(y + i) * w + x] != c;
      }
      if ((l && r) || (u && d)) out[y * w + x] = 0;
    }
  return out;
}

std::vector<uint8_t> Clean(std::vector<uint8_t> m, int w, int h) {
  RemoveThinMaskRuns(m.data(), w, h);
  return m;
}

// Rectangles of 255 (and a few other values) of random sizes on 0.
std::vector<uint8_t> Blobs(int w, int h, uint32_t seed, int count) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> m(static_cast<size_t>(w) * h, 0);
  for (int i = 0; i < count; ++i) {
    const int bw = 1 + rng() % 20, bh = 1 + rng() % 20, x0 = rng() % w, y0 = rng() % h;
    const uint8_t v = rng() % 5 == 0 ? static_cast<uint8_t>(1 + rng() % 254) : 255;
    for (int y = y0; y < std::min(h, y0 + bh); ++y)
      for (int x = x0; x < std::min(w, x0 + bw); ++x) m[y * w + x] = v;
  }
  return m;
}

TEST(RemoveThinMaskRuns, MatchesTheRuleOnRandomMasks) {
  struct Size { int w, h; };
  const Size sizes[] = {{96, 1080}, {61, 720}, {40, 300}, {15, 1080}, {1440, 160}, {64, 1920}};
  uint32_t seed = 1;
  for (const Size& s : sizes) {
    for (int count : {20, 200}) {
      const auto m = Blobs(s.w, s.h, seed++, count);
      ASSERT_EQ(Clean(m, s.w, s.h), Reference(m, s.w, s.h)) << s.w << "x" << s.h;
    }
    std::mt19937 rng(seed++);
    std::vector<uint8_t> noise(static_cast<size_t>(s.w) * s.h);
    for (auto& v : noise) v = rng() % 3 ? 255 : 0;
    ASSERT_EQ(Clean(noise, s.w, s.h), Reference(noise, s.w, s.h));
  }
}

TEST(RemoveThinMaskRuns, ThinStructuresGoSolidOnesStay) {
  const int w = 80, h = 1080, k = 7;
  ASSERT_EQ(ThinRunLength(1080), 7u);
  ASSERT_EQ(ThinRunLength(720), 4u);
  std::vector<uint8_t> m(w * h, 0);
  auto fill = [&](int x0, int y0, int bw, int bh) {
    for (int y = y0; y < y0 + bh; ++y)
      for (int x = x0; x < x0 + bw; ++x) m[y * w + x] = 255;
  };
  fill(10, 20, k, k);        // speck of k x k: removed
  fill(40, 100, 1, 600);     // long one-pixel line: removed
  fill(10, 800, 30, 30);     // solid square: kept, corners too
  fill(0, 0, 3, 3);          // inside the border band: kept
  const auto out = Clean(m, w, h);
  for (int y = 20; y < 27; ++y)
    for (int x = 10; x < 17; ++x) EXPECT_EQ(out[y * w + x], 0);
  for (int y = 100; y < 700; ++y) ASSERT_EQ(out[y * w + 40], 0) << y;
  for (int y = 800; y < 830; ++y)
    for (int x = 10; x < 40; ++x) ASSERT_EQ(out[y * w + x], 255) << x << "," << y;
  EXPECT_EQ(out[0], 255);
  EXPECT_EQ(out[2 * w + 2], 255);
  // A square of 2k survives whole; in one of 2k-1 the middle row and column
  // go (neither side reaches k), the corners stay.
  std::fill(m.begin(), m.end(), 0);
  fill(20, 300, 2 * k, 2 * k);
  EXPECT_EQ(Clean(m, w, h), m);
  std::fill(m.begin(), m.end(), 0);
  fill(20, 300, 2 * k - 1, 2 * k - 1);
  const auto odd = Clean(m, w, h);
  EXPECT_EQ(odd[300 * w + 20], 255);
  EXPECT_EQ(odd[(300 + 2 * k - 2) * w + 20 + 2 * k - 2], 255);
  EXPECT_EQ(odd[(300 + k - 1) * w + 20], 0);
  EXPECT_EQ(odd[300 * w + 20 + k - 1], 0);
  // Uniform masks stay as they are.
  for (uint8_t v : {0, 255}) {
    const std::vector<uint8_t> u(w * h, v);
    EXPECT_EQ(Clean(u, w, h), u);
  }
  // k = 0 below 155 lines: nothing changes.
  const auto small = Blobs(30, 154, 3, 30);
  EXPECT_EQ(Clean(small, 30, 154), small);
}

}  // namespace
