// Mode hole filling over 11 x 11 windows.
#include "prep/mode_hole_filling.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace dmfoq {
namespace {

// Compares the in-place hole filling with hand-worked rows and with a plain reference on random
// maps. A hole takes the most frequent valid value within 5 pixels, and values already filled
// count for the holes after it, so the scan order is part of the result.
constexpr uint16_t X = 1023;

// Plain form with a full 1023-bin histogram per hole.
std::vector<uint16_t> ReferenceModeFill(std::vector<uint16_t> m, int w, int h) {
  // Larger values become 1023 first, so a hole that cannot be filled ends as 1023 and not as its
  // raw value.
  for (auto& v : m)
    if (v > X) v = X;
  auto fill = [&](int x, int y) {
    std::vector<unsigned> hist(1023, 0);
    for (int yy = std::max(y - 5, 0); yy <= std::min(y + 5, h - 1); ++yy)
      for (int xx = std::max(x - 5, 0); xx <= std::min(x + 5, w - 1); ++xx)
        if (m[yy * w + xx] != X) ++hist[m[yy * w + xx]];
    unsigned nonZero = 0;
    int mode = 0;
    for (int b = 0; b < 1023; ++b) {
      if (b > 0) nonZero += hist[b];
      // The strict comparison keeps the smaller value on a tie.
      if (hist[b] > hist[mode]) mode = b;
    }
    // One non-zero neighbour allows the fill, yet zero may still win: 0, X, 0, 3 gives 0.
    if (nonZero) m[y * w + x] = static_cast<uint16_t>(mode);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m[y * w + x] == X) fill(x, y);
  // The backward pass reaches holes that had nothing valid in their window earlier: with seven
  // holes and then a 3, the forward pass fills from x = 2 on, and this one fills x = 1 and 0.
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x)
      if (m[y * w + x] == X) fill(x, y);
  return m;
}

struct Case {
  const char* name;
  int w, h;
  std::vector<uint16_t> in, out;
};

TEST(FillDepthHolesByMode, KnownWindows) {
  const Case cases[] = {
      {"ties go to the smaller value", 6, 1, {X, 7, 5, 7, 5, 9}, {5, 7, 5, 7, 5, 9}},
      {"larger count wins", 4, 1, {9, 9, X, 2}, {9, 9, 9, 2}},
      {"all invalid stays", 3, 2, {X, X, X, X, X, X}, {X, X, X, X, X, X}},
      {"zeros alone do not fill", 3, 1, {0, X, 0}, {0, X, 0}},
      {"zero can be the mode", 4, 1, {0, X, 0, 3}, {0, 0, 0, 3}},
      {"values above 1023 are holes", 4, 1, {1024, 6, 65535, 1500}, {6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> m = c.in;
    FillDepthHolesByMode(m.data(), c.w, c.h);
    EXPECT_EQ(m, c.out) << c.name;
  }
}

TEST(FillDepthHolesByMode, MatchesPlainFormOnRandomMaps) {
  std::mt19937 rng(21);
  const int sizes[][2] = {{1, 1}, {1, 13}, {12, 1}, {11, 11}, {23, 17}, {40, 30}};
  for (const auto& s : sizes) {
    for (int density : {20, 80, 98}) {
      const int w = s[0], h = s[1];
      std::vector<uint16_t> m(w * h);
      for (auto& v : m) {
        if (static_cast<int>(rng() % 100) < density) v = rng() % 5 ? X : 1024 + rng() % 1000;
        else v = static_cast<uint16_t>(rng() % 6);  // few values: many ties
      }
      // The reference works on its own copy and must run before the call below overwrites the map.
      const auto expect = ReferenceModeFill(m, w, h);
      FillDepthHolesByMode(m.data(), w, h);
      EXPECT_EQ(m, expect) << w << "x" << h << " density " << density;
    }
  }
}

}  // namespace
}  // namespace dmfoq
