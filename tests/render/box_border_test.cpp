// Outer-ring repair after the image kit's zero-padded box filters.
#include "render/box_border.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/image_kit.h"

namespace dmfoq {
namespace {

using Plane = std::vector<uint8_t>;

// Plain form: the truncated mean of the 2r + 1 samples of the line, ends
// repeated; rows first, then columns (the corners keep the column value).
Plane ReferenceRepair(const Plane& src, Plane dst, int w, int h, int r) {
  auto line = [&](int n, auto at, auto put) {
    for (int i = 0; i < n; ++i) {
      int sum = 0;
      for (int j = i - r; j <= i + r; ++j) sum += at(std::min(std::max(j, 0), n - 1));
      put(i, sum / (2 * r + 1));
    }
  };
  for (int y : {0, h - 1})
    line(w, [&](int x) { return src[y * w + x]; }, [&](int x, int v) { dst[y * w + x] = v; });
  for (int x : {0, w - 1})
    line(h, [&](int y) { return src[y * w + x]; }, [&](int y, int v) { dst[y * w + x] = v; });
  return dst;
}

TEST(FixBoxFilterBorder, FlatPlaneAfterBoxFilters) {
  struct Case {
    int w, h, r;
  } cases[] = {{3, 3, 1}, {7, 5, 1}, {16, 9, 1}, {5, 5, 2}, {9, 7, 2}, {16, 11, 2}};
  for (const Case& c : cases) {
    for (int v : {0, 1, 100, 200, 255}) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " r " << c.r << " v " << v);
      const Plane src(c.w * c.h, static_cast<uint8_t>(v));
      Plane dst(c.w * c.h);
      if (c.r == 1) {
        fcvBoxFilter3x3u8(src.data(), c.w, c.h, c.w, dst.data(), c.w);
      } else {
        fcvBoxFilter5x5u8(src.data(), c.w, c.h, c.w, dst.data(), c.w);
      }
      FixBoxFilterBorder(src.data(), dst.data(), c.w, c.h, c.r);
      for (int y = 0; y < c.h; ++y) {
        for (int x = 0; x < c.w; ++x) {
          const int ring = std::min(std::min(x, c.w - 1 - x), std::min(y, c.h - 1 - y));
          int expected = v;
          if (c.r == 2 && ring == 1) {
            // Second ring of a 5 x 5 keeps the kit's zero-padded value.
            const int cols = 5 - (x == 1) - (x == c.w - 2);
            const int rows = 5 - (y == 1) - (y == c.h - 2);
            expected = (cols * rows * v * 2621 + 32768) >> 16;
          }
          EXPECT_EQ(dst[y * c.w + x], expected) << x << "," << y;
        }
      }
    }
  }
  // The numbers of the second ring: 20v/25 on its sides, 16v/25 at its corners.
  const Plane src(36, 250);
  Plane dst(36);
  fcvBoxFilter5x5u8(src.data(), 6, 6, 6, dst.data(), 6);
  FixBoxFilterBorder(src.data(), dst.data(), 6, 6, 2);
  EXPECT_EQ(dst[1 * 6 + 2], 200);
  EXPECT_EQ(dst[1 * 6 + 1], 160);
  EXPECT_EQ(dst[0], 250);
}

TEST(FixBoxFilterBorder, RingTakesTruncatedMeans) {
  // Every row 0, 0, 1, 1, 1: row 0 becomes 0 (0/3), 0 (1/3), 0 (2/3), 1, 1.
  Plane src;
  for (int y = 0; y < 3; ++y) src.insert(src.end(), {0, 0, 1, 1, 1});
  Plane dst(15, 99);
  FixBoxFilterBorder(src.data(), dst.data(), 5, 3, 1);
  EXPECT_EQ(Plane(dst.begin(), dst.begin() + 5), (Plane{0, 0, 0, 1, 1}));
  EXPECT_EQ(dst[7], 99);  // interior untouched
}

TEST(FixBoxFilterBorder, CornerTakesItsColumnMean) {
  // Row 0 is 90 everywhere, column 0 below it is 0: the corner's row mean
  // would be 90, its column mean is (90 + 90 + 0) / 3 = 60.
  const int w = 4, h = 4;
  Plane src(w * h, 0);
  for (int x = 0; x < w; ++x) src[x] = 90;
  Plane dst(w * h, 0);
  FixBoxFilterBorder(src.data(), dst.data(), w, h, 1);
  EXPECT_EQ(dst[0], 60);
  EXPECT_EQ(dst[1], 90);
  EXPECT_EQ(dst[w - 1], 60);
}

TEST(FixBoxFilterBorder, MatchesPlainFormOnRandomPlanes) {
  std::mt19937 rng(3106);
  for (int r = 1; r <= 2; ++r) {
    for (int h = 1; h <= 9; ++h) {
      for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 33, 64}) {
        Plane src(w * h), dst(w * h);
        for (auto& s : src) s = rng();
        for (auto& d : dst) d = rng();
        const Plane expected = ReferenceRepair(src, dst, w, h, r);
        FixBoxFilterBorder(src.data(), dst.data(), w, h, r);
        ASSERT_EQ(dst, expected) << w << "x" << h << " r " << r;
      }
    }
  }
}

}  // namespace
}  // namespace dmfoq
