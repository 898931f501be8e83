/*
 * Checks the box blur routines byte for byte against plain loops that sum every window afresh. The
 * table-based blurs read division tables that BuildBoxDivisionTables fills for one n, so each test
 * calls it before blurring and again whenever n changes. Two references cover the two border
 * rules: BoxPass repeats the edge pixel, while ClippedMean drops what lies outside. Random planes
 * come from RandomBytes with running seeds, so a failure repeats exactly.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "compose/box_blur.h"
#include "compose_test_util.h"

using namespace dmfoq;
using composetest::RandomBytes;

namespace {

// One edge-replicating box pass with truncating division, along rows or columns.
std::vector<uint8_t> BoxPass(const std::vector<uint8_t>& v, int w, int h, int r, bool vertical) {
  std::vector<uint8_t> out(v.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int s = 0;
      // Clamping repeats the border pixel, so the divisor stays 2r + 1 everywhere: with r = 1, a
      // row starting 10, 20 gives (10 + 10 + 20) / 3 = 13 at x = 0.
      for (int j = -r; j <= r; ++j)
        s += vertical ? v[std::clamp(y + j, 0, h - 1) * w + x] : v[y * w + std::clamp(x + j, 0, w - 1)];
      out[y * w + x] = static_cast<uint8_t>(s / (2 * r + 1));
    }
  return out;
}

// Every pass truncates to bytes before the next, so the order rows then columns, box by box, is
// part of the expected result. n = 8 gives q = 2 and radii 1, 1, 2; n = 3 gives widths 1, 1, 3,
// whose first two boxes change nothing. n must be at least 3, or q = 0 makes the widths negative.
std::vector<uint8_t> ReferenceThreeBox(std::vector<uint8_t> v, int w, int h, int n) {
  const int q = n / 3;
  for (int width : {2 * q - 1, 2 * q - 1, 2 * q + 1}) {
    v = BoxPass(v, w, h, (width - 1) / 2, false);
    v = BoxPass(v, w, h, (width - 1) / 2, true);
  }
  return v;
}

struct Size { int w, h; };
// Interior phases, lines just long enough (2r + 1) and shorter ones, and
// widths around the 16- and 32-byte vector lengths (interiors of 15 .. 33).
const Size kSizes[] = {{64, 48}, {1440, 3}, {5, 5}, {3, 7}, {2, 2}, {1, 9}, {31, 1}, {37, 29},
                       {17, 33}, {18, 20}, {19, 21}, {35, 17}, {36, 9}, {49, 50}, {65, 66}};

TEST(ThreeBoxBlur, WidthsOfTheThreePasses) {
  int widths[3];
  ThreeBoxWidths(8, widths);
  EXPECT_EQ(widths[0], 3);
  EXPECT_EQ(widths[1], 3);
  EXPECT_EQ(widths[2], 5);
  for (int n = 3; n < 40; ++n) {
    ThreeBoxWidths(n, widths);
    const int q = n / 3;
    EXPECT_EQ(widths[0], 2 * q - 1) << n;
    EXPECT_EQ(widths[1], 2 * q - 1) << n;
    EXPECT_EQ(widths[2], 2 * q + 1) << n;
  }
}

TEST(ThreeBoxBlur, DivisionTables) {
  BuildBoxDivisionTables(8);
  // The index is a window sum, the entry its truncated quotient; n = 8 has widths 3 and 5, hence
  // these divisors.
  for (uint32_t i = 0; i < kBoxDivTableSize; ++i) {
    ASSERT_EQ(BoxDivTableA[i], i / 3);
    ASSERT_EQ(BoxDivTableB[i], i / 5);
  }
}

TEST(ThreeBoxBlur, MatchesSeparableReference) {
  uint32_t seed = 1;
  for (const Size& s : kSizes) {
    for (int n : {8, 3, 14}) {
      const auto m = RandomBytes(static_cast<size_t>(s.w) * s.h, seed++);
      // The blur gets a copy because it may overwrite its source; m stays intact for the
      // reference.
      std::vector<uint8_t> src = m, dst(m.size(), 0);
      BuildBoxDivisionTables(n);
      GaussianBlurThreeBoxLut(src.data(), dst.data(), s.w, s.h, n);
      ASSERT_EQ(dst, ReferenceThreeBox(m, s.w, s.h, n)) << s.w << "x" << s.h << " n " << n;
    }
  }
}

TEST(ThreeBoxBlur, SinglePassesMatchReference) {
  BuildBoxDivisionTables(8);
  uint32_t seed = 50;
  for (const Size& s : kSizes) {
    for (int r : {1, 2}) {
      const auto m = RandomBytes(static_cast<size_t>(s.w) * s.h, seed++);
      // Table and radius must agree: A divides by 3 (r = 1) and B by 5 (r = 2) after building for
      // n = 8.
      const uint32_t* table = r == 1 ? BoxDivTableA : BoxDivTableB;
      std::vector<uint8_t> out(m.size());
      BoxBlurColumnsLut(m.data(), out.data(), s.w, s.h, r, table);
      ASSERT_EQ(out, BoxPass(m, s.w, s.h, r, true)) << s.w << "x" << s.h;
      BoxBlurRowsLut(m.data(), out.data(), s.w, s.h, r, table);
      ASSERT_EQ(out, BoxPass(m, s.w, s.h, r, false)) << s.w << "x" << s.h;
    }
  }
}

TEST(ThreeBoxBlur, UniformMasksStayUniformAndSourceIsScratch) {
  const int w = 48, h = 36;
  BuildBoxDivisionTables(8);
  for (uint8_t v : {0, 255}) {
    std::vector<uint8_t> src(w * h, v), dst(w * h, 7);
    GaussianBlurThreeBoxLut(src.data(), dst.data(), w, h, 8);
    EXPECT_EQ(dst, std::vector<uint8_t>(w * h, v));
  }
  std::vector<uint8_t> m(w * h, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 30; ++x) m[y * w + x] = 255;
  std::vector<uint8_t> src = m, dst(w * h);
  GaussianBlurThreeBoxLut(src.data(), dst.data(), w, h, 8);
  // Pins that the source is overwritten, so a caller who still needs it must keep a copy.
  EXPECT_NE(src, m);
  // The radii 1 + 1 + 2 reach 4 pixels. Around (20, 15) that stays inside the rectangle, while row
  // 9 lies just outside it and mixes both values.
  EXPECT_GT(dst[15 * w + 20], 250);
  EXPECT_GT(dst[9 * w + 20], 0);  // softened edge
  EXPECT_LT(dst[9 * w + 20], 255);
}

// Clipped (2r+1)^2 mean, each pixel divided by its window's pixels inside.
std::vector<uint8_t> ClippedMean(const std::vector<uint8_t>& v, int w, int h, int r) {
  std::vector<uint8_t> out(v.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // c is the count of pixels inside: with r = 1 a corner divides by 4, an edge by 6, the
      // interior by 9.
      int s = 0, c = 0;
      for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx) s += v[yy * w + xx], ++c;
      out[y * w + x] = static_cast<uint8_t>(s / c);
    }
  return out;
}

TEST(DirectBoxBlurs, MatchReferences) {
  uint32_t seed = 90;
  for (const Size& s : kSizes) {
    for (int r : {0, 1, 2, 4}) {
      const auto m = RandomBytes(static_cast<size_t>(s.w) * s.h, seed++);
      std::vector<uint8_t> out(m.size());
      BoxBlurPlaneClipped(m.data(), out.data(), s.w, s.h, r);
      ASSERT_EQ(out, ClippedMean(m, s.w, s.h, r)) << s.w << "x" << s.h << " r " << r;
      BoxBlurPlaneDirect(m.data(), out.data(), s.w, s.h, r);
      // The direct plane blur replicates edges and truncates after the rows and again after the
      // columns, unlike the clipped one, which divides once.
      ASSERT_EQ(out, BoxPass(BoxPass(m, s.w, s.h, r, false), s.w, s.h, r, true));
    }
    const auto m = RandomBytes(static_cast<size_t>(s.w) * s.h, seed++);
    std::vector<uint8_t> a = m, b(m.size());
    GaussianBlurThreeBoxDirect(a.data(), b.data(), s.w, s.h, 8);
    // Same radii 1, 1, 2 as the table version for n = 8, but with clipped windows.
    ASSERT_EQ(b, ClippedMean(ClippedMean(ClippedMean(m, s.w, s.h, 1), s.w, s.h, 1), s.w, s.h, 2));
  }
}

}  // namespace
