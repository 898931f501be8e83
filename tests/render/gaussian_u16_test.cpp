// Threaded separable smoothing of 16-bit planes with renormalised borders.
#include "render/gaussian_u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace dmfoq {
namespace {

using Plane = std::vector<uint16_t>;
const Plane kLevel1 = {6, 198, 612, 198, 6};

// One thread, the plain formula: rows then columns, each output the
// weighted sum over in-plane taps divided by their weight (0 for weight 0).
Plane Reference(const Plane& in, int w, int h, const Plane& k) {
  const int r = static_cast<int>(k.size()) / 2;
  auto pass = [&](const Plane& src, bool rows) {
    Plane out(src.size());
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t sum = 0, weight = 0;
        for (int j = 0; j <= 2 * r; ++j) {
          const int xx = rows ? x - r + j : x, yy = rows ? y : y - r + j;
          if (xx < 0 || xx >= w || yy < 0 || yy >= h) continue;
          sum += static_cast<uint32_t>(k[j]) * src[yy * w + xx];
          weight += k[j];
        }
        out[y * w + x] = weight ? static_cast<uint16_t>(sum / weight) : 0;
      }
    }
    return out;
  };
  return pass(pass(in, true), false);
}

TEST(GaussianBlurU16, FlatPlaneStaysFlat) {
  struct Case {
    int w, h;
  } cases[] = {{5, 5}, {5, 9}, {12, 5}, {33, 17}, {1, 1}, {3, 2}, {4, 7}};
  for (const Case& c : cases) {
    for (uint16_t v : {uint16_t{0}, uint16_t{1}, uint16_t{1023}, uint16_t{65535}}) {
      Plane map(c.w * c.h, v);
      GaussianBlurU16Threaded(map.data(), c.w, c.h, 2, kLevel1.data());
      EXPECT_EQ(map, Plane(c.w * c.h, v)) << c.w << "x" << c.h << " v " << v;
    }
  }
}

TEST(GaussianBlurU16, RowPhaseValues) {
  // An isolated 1000 in a zero row: each tap x 1000 / 1020, truncated.
  const int w = 9;
  Plane src(w, 0), dst(w, 0xffff);
  src[4] = 1000;
  std::atomic<int32_t> next{0};
  GaussianTaskCapture capture{&next, 1, w, 1, 2, src.data(), kLevel1.data(), dst.data(), 1020};
  GaussianBlurU16Row(capture, 0);
  EXPECT_EQ(dst, (Plane{0, 0, 5, 194, 600, 194, 5, 0, 0}));

  // At column 0 the taps 612, 198, 6 remain and divide by 816; at column 1
  // the taps 198, 612, 198, 6 divide by 1014.
  Plane row = {400, 800, 1600, 0, 0, 0, 0, 0, 0};
  GaussianTaskCapture edge{&next, 1, w, 1, 2, row.data(), kLevel1.data(), dst.data(), 1020};
  GaussianBlurU16Row(edge, 0);
  EXPECT_EQ(dst[0], (612 * 400 + 198 * 800 + 6 * 1600) / 816);
  EXPECT_EQ(dst[1], (198 * 400 + 612 * 800 + 198 * 1600) / 1014);
}

TEST(GaussianBlurU16, ThreadedEqualsPlainForm) {
  std::mt19937 rng(3107);
  const std::vector<Plane> kernels = {
      kLevel1,
      {3, 24, 99, 231, 306, 231, 99, 24, 3},
      {13, 1225, 13},
      {7},
      {0, 5, 0},  // zero weights at the border
  };
  struct Size {
    int w, h;
  } sizes[] = {{5, 5}, {9, 9}, {17, 5}, {5, 23}, {31, 19}, {64, 3}, {2, 40}, {1, 13},
               {260, 7}, {300, 37}};
  for (const Plane& k : kernels) {
    for (const Size& s : sizes) {
      for (int content = 0; content < 2; ++content) {
        Plane map(s.w * s.h);
        for (auto& v : map) v = content ? rng() & 1023 : rng();
        const Plane expected = Reference(map, s.w, s.h, k);
        GaussianBlurU16Threaded(map.data(), s.w, s.h, static_cast<int>(k.size()) / 2, k.data());
        ASSERT_EQ(map, expected) << s.w << "x" << s.h << " taps " << k.size();
      }
    }
  }
}

TEST(GaussianBlurU16, MiddleRowOfTheSmallestHeight) {
  // h = 2r + 1: one interior row from the workers, two bands by the caller.
  std::mt19937 rng(5);
  Plane map(40 * 5);
  for (auto& v : map) v = rng() & 4095;
  const Plane expected = Reference(map, 40, 5, kLevel1);
  GaussianBlurU16Threaded(map.data(), 40, 5, 2, kLevel1.data());
  EXPECT_EQ(map, expected);
}

TEST(GaussianBlurU16, RefusesArgumentsItCannotUse) {
  Plane map = {1, 2, 3, 4};
  const Plane zeros = {0, 0, 0};
  GaussianBlurU16Threaded(map.data(), 2, 2, 1, zeros.data());  // no weights
  GaussianBlurU16Threaded(map.data(), 0, 2, 1, kLevel1.data());
  GaussianBlurU16Threaded(map.data(), 2, 2, -1, kLevel1.data());
  GaussianBlurU16Threaded(nullptr, 2, 2, 1, kLevel1.data());
  EXPECT_EQ(map, (Plane{1, 2, 3, 4}));
}

}  // namespace
}  // namespace dmfoq
