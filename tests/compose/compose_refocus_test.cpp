#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "api/guarded_buffer.h"
#include "api/session_state.h"
#include "compose/compose_refocus.h"
#include "compose/focus_distance.h"
#include "compose_test_util.h"

using namespace dmfoq;
using composetest::SyntheticPyramid;

namespace {

const uint32_t kRadii[4] = {2, 4, 6, 8};

struct Scene {
  int w, h;
  uint16_t sw, sh;
  std::vector<uint16_t> distance;
  std::vector<uint16_t> highlight;
  uint16_t maxD = 0, minD = 1023;
};

Scene MakeScene(int w, int h, uint16_t sw, uint16_t sh, uint32_t seed) {
  Scene s{w, h, sw, sh, {}, {}};
  std::mt19937 rng(seed);
  s.distance.resize(static_cast<size_t>(w) * h);
  s.highlight.resize(s.distance.size());
  for (size_t i = 0; i < s.distance.size(); ++i) {
    const uint32_t pick = rng() % 16;
    s.distance[i] = pick == 0 ? 1023 : static_cast<uint16_t>(pick < 8 ? 150 + rng() % 60 : 300 + rng() % 500);
    s.highlight[i] = static_cast<uint16_t>(rng() % 1024);
    s.maxD = std::max(s.maxD, s.distance[i]);
    s.minD = std::min(s.minD, s.distance[i]);
  }
  return s;
}

ComposeContext Context(const SyntheticPyramid& p, const uint16_t* highlight, uint16_t scene) {
  ComposeContext c;
  c.pyramid = &p.tables;
  c.highlightPlane = highlight;
  c.sceneClass = scene;
  c.levelCount = 5;
  c.levelRadius = kRadii;
  c.focalConstant = 20.0f;
  c.virtualAperture = 2.4f;
  c.pixelScale = 0.001f;
  return c;
}

struct Result {
  std::vector<uint8_t> image, levelMap, mask;
};

// The blend evaluated from the formulas directly: lens model per step, the
// bracketing levels, the box correction and the two divisions.
Result Reference(const Scene& s, const SyntheticPyramid& p, const ComposeContext& ctx, bool speed,
                 uint8_t strength, uint16_t fx, uint16_t fy, bool wantMask) {
  const size_t n = s.distance.size();
  Result r{std::vector<uint8_t>(3 * n), std::vector<uint8_t>(n), std::vector<uint8_t>(n, 0x5A)};
  const int fd = static_cast<int>(FindWindowHistogramMode(
      s.distance.data(), s.w, s.h, fx, fy, static_cast<uint16_t>(std::min(s.w, s.h)), std::min(s.sw, s.sh)));
  const int fi = fd + 30;
  const int spread = std::max(s.maxD - fd, fd - s.minD);
  const int m = std::min(s.w, s.h), sm = std::min(s.sw, s.sh);
  int d[5] = {0};
  for (int i = 1; i < 5; ++i) d[i] = 2 * static_cast<int>(kRadii[i - 1] * m / sm) + 1;
  auto diameter = [&](int j) {
    const float F = 20.0f, A = 20.0f / 2.4f, inv = 1.0f / 0.001f;
    const float D = static_cast<float>(10 * fi), x = static_cast<float>(10 * j);
    volatile float v = ((D - x) * F) / (x * (D - F));
    v = std::fabs(v * A);
    v = v * inv;
    const float vf = v;
    const uint32_t c = std::isinf(vf) || vf >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(vf);
    int dia = static_cast<int>(strength * std::min<uint32_t>(c, d[4]) / 255);
    if (speed && j < fi) dia >>= 1;
    return dia;
  };
  auto lowerOf = [&](int dia) {
    if (dia == d[4]) return 3;
    for (int i = 0; i < 4; ++i)
      if (d[i] <= dia && dia < d[i + 1]) return i;
    return 3;
  };
  // The levels and weights of step e: the bracketing levels; in speed mode in
  // front of the focus plane never above level 2, the last plain level that
  // speed-mode preprocessing renders (a halved diameter is at most d[2]); a
  // pixel on a zero-width interval (coinciding diameters) takes its upper
  // level.
  struct Bracket {
    int lo, hi, lw, uw;
  };
  auto bracketOf = [&](int e, int dia) {
    Bracket b;
    b.lo = lowerOf(dia);
    if (speed && e < fi && b.lo + 1 > 2) b.lo = 1;
    b.hi = b.lo + 1;
    b.lw = d[b.hi] - dia;
    b.uw = dia - d[b.lo];
    if (d[b.hi] == d[b.lo]) {
      b.lw = 0;
      b.uw = 1;
    }
    return b;
  };
  for (size_t q = 0; q < n; ++q) {
    int i = s.distance[q] + 30;
    if (ctx.sceneClass == 1 && i > fi &&
        bracketOf(std::min(i, 1023), diameter(std::min(i, 1023))).lo != 0)
      i = (ctx.highlightPlane ? ctx.highlightPlane[q] : s.distance[q]) + 30;
    const int e = std::min(i, 1023);
    const int dia = diameter(e);
    const Bracket b = bracketOf(e, dia);
    const int lo = b.lo, hi = b.hi, lw = b.lw, uw = b.uw;
    if (wantMask) r.mask[q] = dia == 0 ? 255 : 0;
    r.levelMap[q] = static_cast<uint8_t>(uw > lw && hi + 1 < 5 ? hi : lo);
    const int k = speed ? 0 : (6 * (fi - e)) / spread;
    const LevelFamily& X = e < fi ? p.tables.plain : p.tables.extended;
    for (int c = 0; c < 3; ++c) {
      auto level = [&](int l) {
        const int v = p.Plane(X, l, c)[q];
        if (speed) return v;
        const int t = (100 + k) * v - k * p.Plane(p.tables.box, l, c)[q];
        return t < 0 ? 0 : std::min(t / 100, 255);
      };
      r.image[c * n + q] = static_cast<uint8_t>((level(lo) * lw + level(hi) * uw) / (lw + uw));
    }
  }
  return r;
}

Result Compose(const Scene& s, const ComposeContext& ctx, bool speed, uint8_t strength, uint16_t fx,
           uint16_t fy, bool wantMask) {
  const size_t n = s.distance.size();
  Result r{std::vector<uint8_t>(3 * n), std::vector<uint8_t>(n), std::vector<uint8_t>(n, 0x5A)};
  ComposeRefocusWith(ctx, speed, r.image.data(), s.distance.data(), s.w, s.h, s.sw, s.sh, strength,
                     fx, fy, 6, 0, r.levelMap.data(), s.maxD, s.minD, r.mask.data(), wantMask);
  return r;
}

struct Case {
  int w, h;
  uint16_t sw, sh;
};
// Working / analysis pairs at the ratio 3 of the real sizes, and odd ones;
// then pairs whose level diameters coincide, as for the thin images that are
// their own working size with the class analysis size: d = 0, 1, 1, 1, 1;
// 0, 1, 1, 3, 3; 0, 1, 1, 1, 3; and d = 0, 1, 3, 5, 7, whose halved top
// diameter is d[2] (as at 1707 x 135; {37, 23, 13, 8} has that too).
const Case kCases[] = {{48, 36, 16, 12}, {37, 23, 13, 8},  {5, 3, 2, 1},    {96, 18, 32, 6},
                       {31, 64, 10, 21}, {64, 6, 128, 64}, {120, 10, 80, 50}, {100, 10, 112, 70},
                       {64, 24, 128, 64}};

TEST(ComposeRefocus, MatchesTheFormulaOnRandomPyramids) {
  uint32_t seed = 1;
  for (const Case& c : kCases) {
    for (bool speed : {false, true}) {
      for (uint16_t scene : {uint16_t(0), uint16_t(1)}) {
        const Scene s = MakeScene(c.w, c.h, c.sw, c.sh, seed++);
        const SyntheticPyramid p(c.w, c.h, 5, seed++, speed);
        const ComposeContext ctx = Context(p, s.highlight.data(), scene);
        for (uint8_t strength : {255, 90}) {
          const uint16_t fx = static_cast<uint16_t>(seed % (c.w + 1)), fy = static_cast<uint16_t>(seed % (c.h + 1));
          const bool mask = (seed & 1) != 0;
          const Result want = Reference(s, p, ctx, speed, strength, fx, fy, mask);
          const Result got = Compose(s, ctx, speed, strength, fx, fy, mask);
          SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " speed " << speed << " scene "
                                          << scene << " strength " << int(strength));
          ASSERT_EQ(got.image, want.image);
          ASSERT_EQ(got.levelMap, want.levelMap);
          ASSERT_EQ(got.mask, want.mask);
        }
      }
    }
  }
}

// Speed-mode preprocessing leaves the plain levels above n / 2 = 2
// unrendered; here they lie in inaccessible memory, so a read of them
// faults. Where the halved diameter is d[2] ({37, 23, 13, 8}, {64, 24, 128,
// 64}) or the diameters coincide, the composition used to read plain level 3
// (with weight 0, or, where d[3] = d[2], with all the weight).
TEST(ComposeRefocus, SpeedModeReadsOnlyThePlainLevelsPreprocessingRenders) {
  uint32_t seed = 500;
  for (const Case& c : kCases) {
    const Scene s = MakeScene(c.w, c.h, c.sw, c.sh, seed++);
    SyntheticPyramid p(c.w, c.h, 5, seed++, true);
    apitest::GuardedBuffer unrendered(3 * p.n);
    unrendered.Release();
    for (int level = 3; level < 5; ++level) {
      p.tables.plain.y[level] = unrendered.data();
      p.tables.plain.cb[level] = unrendered.data() + p.n;
      p.tables.plain.cr[level] = unrendered.data() + 2 * p.n;
    }
    const ComposeContext ctx = Context(p, s.highlight.data(), 0);
    for (uint8_t strength : {255, 254, 128}) {
      for (int focus = 0; focus < 3; ++focus) {
        const uint16_t fx = static_cast<uint16_t>(focus * (c.w - 1) / 2);
        const uint16_t fy = static_cast<uint16_t>(focus * (c.h - 1) / 2);
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " strength " << int(strength)
                                        << " focus " << fx << "," << fy);
        const Result got = Compose(s, ctx, true, strength, fx, fy, true);
        const Result want = Reference(s, p, ctx, true, strength, fx, fy, true);
        ASSERT_EQ(got.image, want.image);
        ASSERT_EQ(got.levelMap, want.levelMap);
        ASSERT_EQ(got.mask, want.mask);
      }
    }
  }
}

TEST(ComposeRefocus, StrengthZeroReproducesTheSharpImage) {
  const Scene s = MakeScene(40, 30, 14, 10, 3);
  for (bool speed : {false, true}) {
    const SyntheticPyramid p(40, 30, 5, 4, speed);
    const Result got = Compose(s, Context(p, nullptr, 0), speed, 0, 20, 15, true);
    const std::vector<uint8_t> sharp(p.tables.plain.y[0], p.tables.plain.y[0] + 3 * s.distance.size());
    EXPECT_EQ(got.image, sharp);
    EXPECT_EQ(got.levelMap, std::vector<uint8_t>(s.distance.size(), 0));
    EXPECT_EQ(got.mask, std::vector<uint8_t>(s.distance.size(), 255));
  }
}

TEST(ComposeRefocus, MaskIsLeftAloneWhenNotWanted) {
  const Scene s = MakeScene(24, 18, 8, 6, 8);
  const SyntheticPyramid p(24, 18, 5, 9);
  EXPECT_EQ(Compose(s, Context(p, nullptr, 0), false, 200, 3, 3, false).mask,
            std::vector<uint8_t>(s.distance.size(), 0x5A));
  EXPECT_EQ(Compose(s, Context(p, nullptr, 0), true, 200, 3, 3, false).mask,
            std::vector<uint8_t>(s.distance.size(), 0x5A));
}

// A dark scene without a highlight plane (its class changed after the
// capture) blends by each pixel's own distance instead of reading a null plane.
TEST(ComposeRefocus, DarkSceneWithoutHighlightPlaneUsesOwnDistance) {
  const Scene s = MakeScene(32, 24, 11, 8, 12);
  const SyntheticPyramid p(32, 24, 5, 13);
  const Result dark = Compose(s, Context(p, nullptr, 1), false, 255, 5, 5, true);
  const Result plain = Compose(s, Context(p, nullptr, 0), false, 255, 5, 5, true);
  EXPECT_EQ(dark.image, plain.image);
  EXPECT_EQ(dark.levelMap, plain.levelMap);
}

TEST(ComposeRefocus, ResultDoesNotDependOnTheThreadCount) {
  const Scene s = MakeScene(64, 40, 21, 13, 21);
  const SyntheticPyramid p(64, 40, 5, 22);
  const ComposeContext ctx = Context(p, s.highlight.data(), 1);
  const int threads = omp_get_max_threads();
  omp_set_num_threads(1);
  const Result one = Compose(s, ctx, false, 240, 30, 20, true);
  omp_set_num_threads(std::max(threads, 4));
  const Result many = Compose(s, ctx, false, 240, 30, 20, true);
  omp_set_num_threads(threads);
  EXPECT_EQ(one.image, many.image);
  EXPECT_EQ(one.levelMap, many.levelMap);
  EXPECT_EQ(one.mask, many.mask);
}

}  // namespace
