// Sobel depth-edge mask: threshold, ring, reuse across sizes.
#include "prep/depth_edge_mask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace dmfoq {
namespace {

std::vector<uint8_t> ReferenceMask(const std::vector<uint16_t>& m, int w, int h, int threshold) {
  // The outer ring keeps this 0 because the loops visit interior pixels only; with a width or
  // height below 3 they visit none.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h, 0);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      auto at = [&](int dx, int dy) { return static_cast<int>(m[(y + dy) * w + x + dx]); };
      const int gx = at(1, -1) + 2 * at(1, 0) + at(1, 1) - at(-1, -1) - 2 * at(-1, 0) - at(-1, 1);
      const int gy = at(-1, -1) + 2 * at(0, -1) + at(1, -1) - at(-1, 1) - 2 * at(0, 1) - at(1, 1);
      // The comparison is strict, so a gradient sum equal to the threshold is no edge.
      out[y * w + x] = std::abs(gx) + std::abs(gy) > threshold ? 255 : 0;
    }
  return out;
}

// A vertical step between columns 4 and 5 of a 10 x 6 map.
std::vector<uint16_t> StepMap(uint16_t left, uint16_t right) {
  std::vector<uint16_t> m(60);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) m[y * 10 + x] = x < 5 ? left : right;
  return m;
}

TEST(BuildDepthEdgeMask, StepOfNineIsNoEdgeSeventeenIs) {
  struct Case {
    uint16_t step;
    bool edge;
  };
  // A vertical step of d gives |gx| = 4 * d and gy = 0 beside it. Against the threshold 64, step
  // 16 gives exactly 64 and is no edge, while 17 gives 68 and is one.
  for (const Case c : {Case{9, false}, Case{16, false}, Case{17, true}, Case{200, true}}) {
    const std::vector<uint16_t> m = StepMap(100, static_cast<uint16_t>(100 + c.step));
    std::vector<uint8_t> mask(60, 77);
    BuildDepthEdgeMask(mask.data(), m.data(), 10, 6, 64);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool interior = x > 0 && x < 9 && y > 0 && y < 5;
        // Only the 3-wide windows centred on columns 4 and 5 straddle the step, so the edge is two
        // pixels wide.
        const bool expected = c.edge && interior && (x == 4 || x == 5);
        EXPECT_EQ(mask[y * 10 + x], expected ? 255 : 0) << "step " << c.step << " at " << x << "," << y;
      }
  }
}

TEST(BuildDepthEdgeMask, MatchesPlainFormOnRandomMaps) {
  std::mt19937 rng(11);
  const int sizes[][2] = {{3, 3}, {4, 7}, {17, 5}, {31, 9}, {64, 3}, {65, 66}};
  for (const auto& s : sizes) {
    const int w = s[0], h = s[1];
    std::vector<uint16_t> m(w * h);
    // About two thirds of the values lie in 400 to 439 and the rest anywhere in 0 to 1023, which
    // mixes weak gradients with strong ones.
    for (auto& v : m) v = static_cast<uint16_t>(rng() % 3 ? 400 + rng() % 40 : rng() % 1024);
    std::vector<uint8_t> mask(w * h, 99);
    BuildDepthEdgeMask(mask.data(), m.data(), w, h, 64);
    EXPECT_EQ(mask, ReferenceMask(m, w, h, 64)) << w << "x" << h;
  }
}

TEST(BuildDepthEdgeMask, ThinMapsAreAllRing) {
  for (const auto& s : {std::pair<int, int>{2, 9}, {9, 2}, {1, 1}, {2, 2}}) {
    std::vector<uint16_t> m(s.first * s.second, 5);
    // The large value makes a strong step next to pixel 0, yet no pixel has a full 3 x 3
    // neighbourhood, so the prefilled 255 must become 0 everywhere.
    m[0] = 1000;
    std::vector<uint8_t> mask(m.size(), 255);
    BuildDepthEdgeMask(mask.data(), m.data(), s.first, s.second, 64);
    for (uint8_t v : mask) EXPECT_EQ(v, 0);
  }
}

// A buffer that held a larger mask with edges everywhere is reused for a
// smaller one: the new ring must be 0, not what the old mask held there.
TEST(BuildDepthEdgeMask, RingIsZeroWhenBufferIsReused) {
  std::vector<uint8_t> mask(20 * 20, 255);
  const std::vector<uint16_t> m = StepMap(0, 1000);
  // The 10 x 6 mask takes up just the first 60 bytes of the buffer, packed at the new width; its
  // last row therefore starts at index 50.
  BuildDepthEdgeMask(mask.data(), m.data(), 10, 6, 64);
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(mask[x], 0);
    EXPECT_EQ(mask[50 + x], 0);
  }
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(mask[y * 10], 0);
    EXPECT_EQ(mask[y * 10 + 9], 0);
  }
}

}  // namespace
}  // namespace dmfoq
