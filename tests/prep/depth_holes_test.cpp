// Two-pass neighbour-mean hole filling of the disparity map.
#include "prep/depth_holes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace dmfoq {
namespace {

constexpr uint16_t X = 1023;

// Plain form: forward pass in raster order, holes without a valid neighbour
// kept in order, then the backward pass over them.
std::vector<uint16_t> ReferenceFill(std::vector<uint16_t> m, int w, int h) {
  auto mean = [&](int x, int y) {
    unsigned sum = 0, count = 0;
    for (int yy = y - 1; yy <= y + 1; ++yy)
      for (int xx = x - 1; xx <= x + 1; ++xx) {
        if (xx < 0 || yy < 0 || xx >= w || yy >= h || (xx == x && yy == y)) continue;
        if (m[yy * w + xx] != X) sum += m[yy * w + xx], ++count;
      }
    if (count) m[y * w + x] = static_cast<uint16_t>(sum / count);
    return count != 0;
  };
  for (auto& v : m)
    if (v > X) v = X;
  std::vector<std::pair<int, int>> left;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m[y * w + x] == X && !mean(x, y)) left.push_back({x, y});
  for (size_t i = left.size(); i-- > 0;) mean(left[i].first, left[i].second);
  return m;
}

struct Case {
  const char* name;
  int w, h;
  std::vector<uint16_t> in, out;
};

TEST(FillDepthHoles, KnownMaps) {
  const Case cases[] = {
      {"mean of eight", 3, 3, {100, 100, 100, 100, X, 200, 200, 200, 200},
       {100, 100, 100, 100, 150, 200, 200, 200, 200}},
      {"corner hole uses three neighbours", 3, 3, {X, 10, 50, 20, 31, 50, 50, 50, 50},
       {20, 10, 50, 20, 31, 50, 50, 50, 50}},
      {"all invalid stays", 2, 2, {X, X, X, X}, {X, X, X, X}},
      {"1x1 hole stays", 1, 1, {X}, {X}},
      // (0) has no valid neighbour during the forward pass: the backward
      // pass fills it from (1), filled by the forward pass.
      {"backward pass", 4, 1, {X, X, 20, 60}, {20, 20, 20, 60}},
      {"values above 1023 are holes", 3, 1, {10, 5000, 65535}, {10, 10, 10}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> m = c.in;
    FillDepthHoles(m.data(), c.w, c.h);
    EXPECT_EQ(m, c.out) << c.name;
  }
}

TEST(FillDepthHoles, BlockOfNineFilledByForwardPass) {
  const int w = 7, h = 7;
  std::vector<uint16_t> m(w * h);
  for (int i = 0; i < w * h; ++i) m[i] = static_cast<uint16_t>(100 + 7 * i % 300);
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x) m[y * w + x] = X;
  // Forward pass alone: every hole sees at least one valid or filled
  // neighbour above or to the left.
  std::vector<uint16_t> expect = m;
  for (int y = 2; y < 5; ++y)
    for (int x = 2; x < 5; ++x) {
      unsigned sum = 0, count = 0;
      for (int yy = y - 1; yy <= y + 1; ++yy)
        for (int xx = x - 1; xx <= x + 1; ++xx)
          if (expect[yy * w + xx] != X && !(xx == x && yy == y)) sum += expect[yy * w + xx], ++count;
      ASSERT_GT(count, 0u);
      expect[y * w + x] = static_cast<uint16_t>(sum / count);
    }
  FillDepthHoles(m.data(), w, h);
  EXPECT_EQ(m, expect);
}

TEST(FillDepthHoles, MatchesPlainFormOnRandomMaps) {
  std::mt19937 rng(7);
  const int sizes[][2] = {{1, 9}, {9, 1}, {2, 2}, {5, 3}, {17, 11}, {64, 48}, {33, 70}};
  for (const auto& s : sizes) {
    for (int density : {10, 50, 90, 99}) {
      const int w = s[0], h = s[1];
      std::vector<uint16_t> m(w * h);
      for (auto& v : m) {
        const unsigned r = rng() % 100;
        v = r < static_cast<unsigned>(density) ? (rng() % 4 ? X : 1024 + rng() % 60000)
                                               : static_cast<uint16_t>(rng() % 1023);
      }
      const std::vector<uint16_t> expect = ReferenceFill(m, w, h);
      FillDepthHoles(m.data(), w, h);
      EXPECT_EQ(m, expect) << w << "x" << h << " density " << density;
    }
  }
}

}  // namespace
}  // namespace dmfoq
