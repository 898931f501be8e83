#include <omp.h>

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "compose/seam_smoothing.h"
#include "compose_test_util.h"
#include "render/level_kernels.h"

using namespace dmfoq;

namespace {

// Kernels of the four smoothing levels at working height h, built here:
// radius (h x {2, 4, 6, 8}) / 1080, the level Gaussians, and v / S tables.
struct TestKernels {
  uint32_t radius[4];
  std::vector<std::vector<uint16_t>> taps;
  std::vector<std::vector<uint8_t>> div;
  const uint16_t* tapPtr[4];
  const uint8_t* divPtr[4];
  uint32_t sum[4];
  explicit TestKernels(uint32_t h) : taps(4), div(4) {
    const uint32_t base[4] = {2, 4, 6, 8};
    for (int L = 0; L < 4; ++L) {
      radius[L] = h * base[L] / 1080;
      taps[L].resize(2 * radius[L] + 1);
      BuildGaussianTaps(static_cast<int32_t>(radius[L]), taps[L].data());
      sum[L] = 0;
      for (uint16_t t : taps[L]) sum[L] += t;
      div[L].assign(522240, 0);
      if (sum[L] != 0)  // v / S, one run of S equal entries per quotient
        for (size_t v = 0, q = 0, left = sum[L]; v < div[L].size(); ++v) {
          div[L][v] = static_cast<uint8_t>(q);
          if (--left == 0) ++q, left = sum[L];
        }
      tapPtr[L] = taps[L].data();
      divPtr[L] = div[L].data();
    }
  }
  SeamKernels View() const {
    SeamKernels k;
    k.levels = 4;
    k.radius = radius;
    k.gaussian = tapPtr;
    k.sumDivTable = divPtr;
    return k;
  }
};

// Marking by brute force on one thread: every marking window sets its
// pixels' flags and raises their levels to its mean.
void ReferenceMark(int w, int h, const std::vector<uint8_t>& lv, const std::vector<uint8_t>& edge,
                   std::vector<uint8_t>* flagOut, std::vector<uint8_t>* levelOut) {
  const int k = 3 * h / 1080;
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t>& flag = *flagOut;
  std::vector<uint8_t>& level = *levelOut;
  flag.assign(n, 0);
  level.assign(n, 0);
  for (int y = k; y < h - k; ++y)
    for (int x = k; x < w - k; ++x) {
      if (!edge[y * w + x]) continue;
      const int c = lv[y * w + x];
      int sum = 0, count = 0;
      bool differs = false;
      for (int yy = y - k; yy <= y + k; ++yy)
        for (int xx = x - k; xx <= x + k; ++xx) {
          const int v = lv[yy * w + xx];
          sum += v;
          if (v) ++count, differs |= v != c;
        }
      if (!differs) continue;
      for (int yy = y - k; yy <= y + k; ++yy)
        for (int xx = x - k; xx <= x + k; ++xx) {
          flag[yy * w + xx] = 1;
          level[yy * w + xx] = std::max<uint8_t>(level[yy * w + xx], static_cast<uint8_t>(sum / count));
        }
    }
}

// The reference marking, then the two passes with the border bands of width
// t = the largest radius.
std::vector<uint8_t> ReferenceSmooth(const std::vector<uint8_t>& img, int w, int h,
                                     const std::vector<uint8_t>& lv, const std::vector<uint8_t>& edge,
                                     const TestKernels& kern) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> flag, level;
  ReferenceMark(w, h, lv, edge, &flag, &level);
  const int t = static_cast<int>(kern.radius[3]);
  auto pass = [&](const std::vector<uint8_t>& src, std::vector<uint8_t>& dst, bool vertical) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t q = static_cast<size_t>(y) * w + x;
        if (!flag[q]) continue;
        const int L = level[q], r = static_cast<int>(kern.radius[L]);
        if (r == 0) continue;
        const int pos = vertical ? y : x, len = vertical ? h : w;
        for (int c = 0; c < 3; ++c) {
          uint32_t sum = 0, weight = 0;
          for (int j = 0; j <= 2 * r; ++j) {
            const int p = pos - r + j;
            if (p < 0 || p >= len) continue;
            const size_t at = vertical ? static_cast<size_t>(p) * w + x : static_cast<size_t>(y) * w + p;
            sum += kern.taps[L][j] * src[c * n + at];
            weight += kern.taps[L][j];
          }
          dst[c * n + q] = pos >= t && pos < len - t ? kern.div[L][sum] : static_cast<uint8_t>(sum / weight);
        }
      }
  };
  std::vector<uint8_t> mid = img, out = img;
  pass(img, mid, false);
  pass(mid, out, true);
  return out;
}

// Level regions of random levels 0 .. 3 with depth edges where they meet,
// plus scattered edge pixels.
void RandomLevels(int w, int h, uint32_t seed, std::vector<uint8_t>* lv, std::vector<uint8_t>* edge) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> region(64);
  for (auto& r : region) r = static_cast<uint8_t>(rng() % 4);
  lv->assign(static_cast<size_t>(w) * h, 0);
  edge->assign(lv->size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) (*lv)[y * w + x] = region[((x / 5) + (y / 7) * 3) % 64];
  for (int y = 1; y < h; ++y)
    for (int x = 1; x < w; ++x) {
      const size_t q = static_cast<size_t>(y) * w + x;
      if ((*lv)[q] != (*lv)[q - 1] || (*lv)[q] != (*lv)[q - w] || rng() % 50 == 0) (*edge)[q] = 255;
    }
}

std::vector<uint8_t> Smooth(const TestKernels& k, const std::vector<uint8_t>& img, int w, int h,
                            const std::vector<uint8_t>& lv, const std::vector<uint8_t>& edge) {
  std::vector<uint8_t> out(img.size(), 0x33);
  SmoothBlurSeamsWith(k.View(), img.data(), out.data(), w, h, lv.data(), edge.data());
  return out;
}

struct Size { int w, h; };
const Size kSizes[] = {{30, 360}, {17, 720}, {40, 1080}, {9, 1080}};

TEST(SmoothBlurSeams, MatchesReferenceOnRandomLevelMaps) {
  uint32_t seed = 1;
  for (const Size& s : kSizes) {
    const TestKernels k(s.h);
    for (int rep = 0; rep < 2; ++rep) {
      std::vector<uint8_t> lv, edge;
      RandomLevels(s.w, s.h, seed++, &lv, &edge);
      const auto img = composetest::RandomBytes(3 * lv.size(), seed++);
      const auto before = img;
      const auto got = Smooth(k, img, s.w, s.h, lv, edge);
      ASSERT_EQ(got, ReferenceSmooth(img, s.w, s.h, lv, edge, k)) << s.w << "x" << s.h;
      ASSERT_NE(got, img);    // something was smoothed
      ASSERT_EQ(img, before);  // the composed image is only read
    }
  }
}

TEST(SmoothBlurSeams, LeavesImageWithoutSeamsUnchanged) {
  const int w = 24, h = 720;
  const TestKernels k(h);
  const auto img = composetest::RandomBytes(3 * w * h, 4);
  std::vector<uint8_t> lv, edge;
  RandomLevels(w, h, 5, &lv, &edge);
  const std::vector<uint8_t> zeros(lv.size(), 0), twos(lv.size(), 2), all(lv.size(), 255);
  EXPECT_EQ(Smooth(k, img, w, h, zeros, all), img);  // strength 0: every level 0
  EXPECT_EQ(Smooth(k, img, w, h, twos, all), img);   // one level everywhere
  EXPECT_EQ(Smooth(k, img, w, h, lv, zeros), img);   // level changes away from depth edges
  // Below 360 lines the window is empty.
  const TestKernels k359(359);
  const auto small = composetest::RandomBytes(3 * w * 359, 6);
  RandomLevels(w, 359, 7, &lv, &edge);
  EXPECT_EQ(Smooth(k359, small, w, 359, lv, edge), small);
}

TEST(SmoothBlurSeams, BordersAreRenormalised) {
  // A flat image stays flat, border bands included: the border taps that
  // fall outside are left out of the weight too.
  const int w = 20, h = 1080;
  const TestKernels k(h);
  std::vector<uint8_t> lv, edge;
  RandomLevels(w, h, 9, &lv, &edge);
  const std::vector<uint8_t> flat(3 * w * h, 201);
  EXPECT_EQ(Smooth(k, flat, w, h, lv, edge), flat);
}

// Planes narrower or lower than a window (no centre at all), exactly one
// window wide, and wide ones whose windows overlap across many rows.
TEST(SmoothBlurSeams, MarkingFollowsTheWindowRule) {
  const Size sizes[] = {{5, 1080}, {6, 1080}, {7, 1080}, {8, 720}, {3, 400}, {33, 5},
                        {24, 1090}, {41, 723}};
  uint32_t seed = 40;
  for (const Size& s : sizes) {
    std::vector<uint8_t> lv, edge, wantFlags, wantLevels;
    RandomLevels(s.w, s.h, seed++, &lv, &edge);
    ReferenceMark(s.w, s.h, lv, edge, &wantFlags, &wantLevels);
    std::vector<uint8_t> flags(lv.size(), 0), levels(lv.size(), 0);
    MarkBlurSeams(lv.data(), edge.data(), s.w, s.h, flags.data(), levels.data());
    ASSERT_EQ(flags, wantFlags) << s.w << "x" << s.h;
    ASSERT_EQ(levels, wantLevels) << s.w << "x" << s.h;
  }
}

TEST(SmoothBlurSeams, MarkingDoesNotDependOnTheThreadCount) {
  const int w = 64, h = 1080;
  std::vector<uint8_t> lv, edge;
  RandomLevels(w, h, 11, &lv, &edge);
  auto mark = [&](int threads) {
    const int saved = omp_get_max_threads();
    omp_set_num_threads(threads);
    std::vector<uint8_t> flags(lv.size(), 0), levels(lv.size(), 0);
    MarkBlurSeams(lv.data(), edge.data(), w, h, flags.data(), levels.data());
    omp_set_num_threads(saved);
    flags.insert(flags.end(), levels.begin(), levels.end());
    return flags;
  };
  const auto one = mark(1);
  EXPECT_EQ(one, mark(8));
  EXPECT_GT(std::count(one.begin(), one.begin() + lv.size(), 1), 100);
}

}  // namespace
