// Guided (edge-aware) depth smoothing: formula, borders, radii, threads.
#include "prep/guided_depth_smoothing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace dmfoq {
namespace {

// Checks edge-aware smoothing against a slow reference that writes out each window sum, and
// against bounds that can be worked out by hand. The plain call is compared with the reference;
// the threaded entry is held to the hand-made bounds and to its own result at other worker counts.
// Depths of 1023 and above are holes: they add nothing to a neighbour's mean and come out
// unchanged, as does the border of 2r pixels.
constexpr uint16_t X = 1023;

// Plain form in 64-bit arithmetic over the (4r+1) x (4r+1) window.
std::vector<uint16_t> ReferenceSmooth(const std::vector<uint16_t>& in,
                                      const std::vector<uint8_t>& g, int w, int h, int r) {
  std::vector<uint16_t> out = in;
  const int s = 2 * r;
  for (int y = s; y < h - s; ++y)
    for (int x = s; x < w - s; ++x) {
      if (in[y * w + x] >= X) continue;
      const int g0 = g[y * w + x];
      uint64_t sum = 0, weight = 0;
      for (int dy = -s; dy <= s; ++dy)
        for (int dx = -s; dx <= s; ++dx) {
          const uint64_t d = in[(y + dy) * w + x + dx];
          if (d >= X) continue;
          // The exponent loses one per 8 levels of guide difference and one per 32 of squared
          // distance: a difference of 40 at offset (8, 8) gives 12 - 5 - 4 = 3, a weight of 8.
          const int e = 12 - (std::abs(g[(y + dy) * w + x + dx] - g0) >> 3) - ((dy * dy + dx * dx) >> 5);
          if (e >= 0) sum += d << e, weight += uint64_t{1} << e;
          else if (-e < 64) sum += d >> -e;
        }
      // The centre is valid and has exponent 12, so the weight is at least 4096 and the truncating
      // division cannot meet zero.
      out[y * w + x] = static_cast<uint16_t>(sum / weight);
    }
  return out;
}

struct Plane {
  int w, h;
  std::vector<uint16_t> map;
  std::vector<uint8_t> guide;
};

Plane RandomPlane(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  Plane p{w, h, std::vector<uint16_t>(w * h), std::vector<uint8_t>(w * h)};
  for (int i = 0; i < w * h; ++i) {
    p.map[i] = static_cast<uint16_t>(rng() % 10 == 0 ? (rng() % 2 ? X : 1024 + rng() % 100)
                                                     : rng() % 1023);
    p.guide[i] = static_cast<uint8_t>(rng());
  }
  return p;
}

std::vector<uint16_t> Smooth(const Plane& p, uint32_t r, int workers = 3) {
  // 0xBEEF lies above every depth the tests use, so a pixel left unwritten shows up.
  std::vector<uint16_t> out(p.map.size(), 0xBEEF);
  SmoothDepthGuidedThreads(out.data(), p.map.data(), p.guide.data(), static_cast<uint16_t>(p.w),
                           static_cast<uint16_t>(p.h), r, workers);
  return out;
}

TEST(SmoothDepthGuided, MatchesPlainFormForEveryRadius) {
  for (uint32_t r : {1u, 2u, 4u, 8u}) {
    // In the smallest plane only the centre pixel's window fits; the second has 7 x 3 such pixels.
    for (const auto& s : {std::pair<int, int>{4 * r + 1, 4 * r + 1}, {4 * r + 7, 4 * r + 3},
                          {37, 41}}) {
      const Plane p = RandomPlane(s.first, s.second, r * 100 + s.first);
      std::vector<uint16_t> out(p.map.size());
      SmoothDepthGuided(out.data(), p.map.data(), p.guide.data(), static_cast<uint16_t>(p.w),
                        static_cast<uint16_t>(p.h), r);
      EXPECT_EQ(out, ReferenceSmooth(p.map, p.guide, p.w, p.h, r))
          << "r " << r << " " << p.w << "x" << p.h;
    }
  }
}

TEST(SmoothDepthGuided, ConstantMapAndGuideUnchanged) {
  for (uint32_t r : {1u, 2u, 4u, 8u}) {
    // At radius 8 a window corner has exponent 12 - 16 = -4 and adds 777 >> 4 = 48 without weight;
    // the division has to truncate such extras away.
    Plane p{40, 40, std::vector<uint16_t>(1600, 777), std::vector<uint8_t>(1600, 90)};
    EXPECT_EQ(Smooth(p, r), p.map) << "r " << r;
  }
}

TEST(SmoothDepthGuided, BorderOfTwoRIsCopied) {
  for (uint32_t r : {1u, 2u, 4u, 8u}) {
    const Plane p = RandomPlane(50, 45, r);
    const std::vector<uint16_t> out = Smooth(p, r);
    const int s = 2 * static_cast<int>(r);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (y < s || y >= p.h - s || x < s || x >= p.w - s || p.map[y * p.w + x] >= X) {
          ASSERT_EQ(out[y * p.w + x], p.map[y * p.w + x]) << "r " << r << " at " << x << "," << y;
        }
  }
}

// Guide 0 left of column 20, 128 from it on: every far-side neighbour has
// e <= 12 - 16 < 0 and adds at most d >> 4, and nothing to the weight.
TEST(SmoothDepthGuided, GuideEdgeOf128AddsAtMostDShift4) {
  const int w = 40, h = 30;
  Plane p{w, h, std::vector<uint16_t>(w * h), std::vector<uint8_t>(w * h)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      p.map[y * w + x] = x < 20 ? 100 : 1022;
      p.guide[y * w + x] = x < 20 ? 0 : 128;
    }
  const std::vector<uint16_t> out = Smooth(p, 4);
  for (int y = 8; y < h - 8; ++y) {
    const int x = 19;  // next to the edge: 8 of 17 columns lie on the far side
    // Near side weight alone is at least 4096; far side adds <= 136 * (1022 >> 4).
    EXPECT_LE(out[y * w + x], 100 + (136 * (1022 >> 4)) / 4096);
    EXPECT_GE(out[y * w + x], 100);
    // The 136 samples of 100 across the edge add at most 100 >> 4 = 6 each, 816 in all, less than
    // the centre's weight of 4096, so the quotient stays at 1022.
    EXPECT_LE(out[y * w + 20], 1022);
    EXPECT_GE(out[y * w + 20], 1022 - 2);  // the near side of 1022 pulls down only a little
  }
}

TEST(SmoothDepthGuided, ThreadCountDoesNotChangeResult) {
  const Plane p = RandomPlane(61, 47, 99);
  const std::vector<uint16_t> one = Smooth(p, 4, 0);
  for (int workers : {1, 3, 7}) EXPECT_EQ(Smooth(p, 4, workers), one) << workers;
}

TEST(SmoothDepthGuided, RadiusTooLargeForThePlaneCopies) {
  const Plane p = RandomPlane(20, 20, 5);
  // Radius 5 needs 21 pixels and just misses. For the last two, 2r in 32 bits is 0xFFFFFFFE, or -2
  // if read as signed, so a careless fit test would let them pass.
  for (uint32_t r : {5u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) EXPECT_EQ(Smooth(p, r), p.map) << r;
  EXPECT_EQ(Smooth(p, 0), p.map);  // a 1 x 1 window: each pixel its own mean
}

}  // namespace
}  // namespace dmfoq
