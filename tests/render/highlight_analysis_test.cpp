// Point-highlight detection, recolouring, coverage counts and the per-level
// depth-edge dilations.
#include "render/highlight_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "api/session_state.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace dmfoq {
namespace {

using Plane = std::vector<uint8_t>;

class HighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = gSession;
    gSession.LevelStep = 2;
    ReleaseLevelResources();
    BuildDiscKernels(8);
  }
  void TearDown() override {
    ReleaseLevelResources();
    gSession.LevelStep = saved_.LevelStep;
    gSession.SceneClass = saved_.SceneClass;
    gSession.BrightnessValue = saved_.BrightnessValue;
    gSession.PvPara1 = saved_.PvPara1;
  }
  // Normal working size 1920 x 1080 over an analysis height of 360: e = 1, g = 2.
  Plane Detect(const Plane& y, int w, int h, uint16_t percent = 10, uint16_t workW = 1920,
               uint16_t workH = 1080) {
    Plane mask(y.size(), 77);
    DetectPointHighlights(mask.data(), y.data(), w, static_cast<uint16_t>(h), percent, workW, workH);
    return mask;
  }
  SessionState saved_;
};

int Count(const Plane& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), 255)); }

TEST_F(HighlightTest, Thresholds) {
  // 32 x 32 = 1024 pixels, so percent 10 allows 10 pixels.
  struct Case {
    std::vector<std::pair<uint8_t, int>> bright;  // (value, how many)
    uint16_t percent;
    int expectedCount;
  } cases[] = {
      {{{250, 11}}, 10, 11},             // 11 > 10 at t = 250
      {{{250, 10}, {230, 5}}, 10, 15},   // reaches the limit only at 230
      {{{250, 10}, {220, 5}}, 10, 10},   // never above the limit: 224
      {{{223, 50}}, 10, 0},              // all below 224: empty
      {{{240, 3}, {255, 1}}, 0, 1},      // percent 0: the brightest value only
      {{{230, 400}}, 100, 400},          // 100/1024 of the pixels
  };
  gSession.SceneClass = kSceneDark;  // the mask is the threshold alone
  for (const Case& c : cases) {
    Plane y(1024, 40);
    size_t p = 0;
    for (const auto& [value, n] : c.bright)
      for (int k = 0; k < n; ++k, p += 7) y[p % 1024] = value;
    const Plane mask = Detect(y, 32, 32, c.percent);
    EXPECT_EQ(Count(mask), c.expectedCount) << c.expectedCount;
    EXPECT_EQ(Count(mask) + std::count(mask.begin(), mask.end(), 0), 1024);
  }
}

TEST_F(HighlightTest, UniformBrightImage) {
  const Plane y(24 * 20, 255);
  gSession.SceneClass = kSceneDark;
  EXPECT_EQ(Count(Detect(y, 24, 20)), 24 * 20);
  for (uint16_t scene : {kSceneBright, kSceneMiddle}) {
    gSession.SceneClass = scene;
    EXPECT_EQ(Count(Detect(y, 24, 20)), 0) << scene;
  }
}

TEST_F(HighlightTest, SmallSpotsStayLargeAreasGo) {
  gSession.SceneClass = kSceneBright;
  const int w = 30, h = 20;
  Plane y(w * h, 30);
  y[3 * w + 3] = 255;                                 // lone pixel
  for (int yy = 8; yy < 13; ++yy)                      // 5 x 5 block
    for (int xx = 5; xx < 10; ++xx) y[yy * w + xx] = 250;
  for (int xx = 10; xx < 16; ++xx) y[10 * w + xx] = 250;  // one-pixel tail to its right
  const Plane mask = Detect(y, w, h, 200);
  EXPECT_EQ(mask[3 * w + 3], 255);
  for (int yy = 8; yy < 13; ++yy)
    for (int xx = 5; xx < 10; ++xx) EXPECT_EQ(mask[yy * w + xx], 0) << xx << "," << yy;
  // The core is columns 6..8; the dilation reaches column 10.
  for (int xx = 10; xx < 16; ++xx) EXPECT_EQ(mask[10 * w + xx], xx <= 10 ? 0 : 255) << xx;
  // In speed mode (analysis 360 lines of 720: g = 3) the dilation reaches
  // one column further. The ratio comes from min(w, h) / min(workW, workH).
  const Plane fast = Detect(y, w, h, 200, 2 * w, 2 * h);
  for (int xx = 10; xx < 16; ++xx) EXPECT_EQ(fast[10 * w + xx], xx <= 11 ? 0 : 255) << xx;
}

// Plain form of the opening: core = bright pixels whose clipped (2e+1)^2
// window is all bright; covered = within Chebyshev g of a core pixel.
Plane ReferenceSpots(const Plane& bright, int w, int h, int e, int g) {
  auto window = [&](int x, int y, int rad, auto pred) {
    for (int yy = std::max(y - rad, 0); yy <= std::min(y + rad, h - 1); ++yy)
      for (int xx = std::max(x - rad, 0); xx <= std::min(x + rad, w - 1); ++xx)
        if (pred(yy * w + xx)) return true;
    return false;
  };
  Plane core(bright.size(), 0), out(bright.size(), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      core[y * w + x] = bright[y * w + x] && !window(x, y, e, [&](int q) { return !bright[q]; });
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (bright[y * w + x] && !window(x, y, g, [&](int q) { return core[q] != 0; }))
        out[y * w + x] = 255;
  return out;
}

TEST_F(HighlightTest, MatchesPlainOpeningOnRandomImages) {
  gSession.SceneClass = kSceneMiddle;
  std::mt19937 rng(3104);
  struct Case {
    int w, h;
    uint16_t workW, workH;
    int e, g;
  } cases[] = {
      {64, 36, 1920, 1080, 1, 2},  // ratio 1/30: the lower limits
      {64, 36, 128, 72, 1, 3},     // ratio 1/2, as in speed mode
      {40, 30, 40, 30, 3, 6},      // ratio 1
      {17, 9, 1920, 1080, 1, 2},
      {20, 12, 0, 0, 1, 2},        // no working size: the lower limits, no division by 0
  };
  for (const Case& c : cases) {
    for (int trial = 0; trial < 4; ++trial) {
      Plane y(c.w * c.h);
      for (auto& v : y) v = rng() % 200;
      for (int blob = 0; blob < 12; ++blob) {  // bright blobs of random sizes
        const int bw = 1 + rng() % 7, bh = 1 + rng() % 7, x0 = rng() % c.w, y0 = rng() % c.h;
        for (int yy = y0; yy < std::min(y0 + bh, c.h); ++yy)
          for (int xx = x0; xx < std::min(x0 + bw, c.w); ++xx) y[yy * c.w + xx] = 240;
      }
      Plane bright(y.size());
      for (size_t p = 0; p < y.size(); ++p) bright[p] = y[p] >= 224;
      const Plane mask = Detect(y, c.w, c.h, 1024, c.workW, c.workH);  // threshold 224
      const Plane expected = ReferenceSpots(bright, c.w, c.h, c.e, c.g);
      for (size_t p = 0; p < mask.size(); ++p) {
        ASSERT_EQ(mask[p], expected[p]) << c.w << "x" << c.h << " at " << p % c.w << "," << p / c.w;
      }
    }
  }
}

TEST_F(HighlightTest, CoverageCounts) {
  const int w = 30, h = 24;
  Plane mask(w * h, 0);
  mask[12 * w + 15] = 255;
  CountHighlightCoverage(mask.data(), w, h);
  EXPECT_EQ(HighlightCoverage[0], nullptr);
  for (int level = 1; level <= 4; ++level) {
    const int r = 2 * level;
    ASSERT_NE(HighlightCoverage[level], nullptr);
    int raised = 0;
    for (int p = 0; p < w * h; ++p) raised += HighlightCoverage[level][p] == 2;
    EXPECT_EQ(raised, (2 * r + 1) * (2 * r + 1)) << level;
    EXPECT_EQ(HighlightCoverage[level][0], 1);
    EXPECT_EQ(HighlightCoverage[level][(12 + r) * w + 15 - r], 2);
    EXPECT_EQ(HighlightCoverage[level][(12 + r + 1) * w + 15], 1);
  }
}

TEST_F(HighlightTest, CoverageMatchesPaintingOnRandomMasks) {
  std::mt19937 rng(31041);
  struct Size {
    int w, h;
  } sizes[] = {{40, 23}, {7, 5}, {1, 9}, {3, 3}, {64, 2}};
  for (const Size& s : sizes) {
    Plane mask(s.w * s.h);
    for (auto& v : mask) v = rng() % 10 == 0 ? 255 : 0;
    CountHighlightCoverage(mask.data(), s.w, s.h);  // rebuild frees the last (ASan)
    for (int level = 1; level <= 4; ++level) {
      const int r = static_cast<int>(LevelRadius[level - 1]);
      std::vector<uint16_t> expected(mask.size(), 1);
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
          if (!mask[y * s.w + x]) continue;
          for (int yy = std::max(y - r, 0); yy <= std::min(y + r, s.h - 1); ++yy)
            for (int xx = std::max(x - r, 0); xx <= std::min(x + r, s.w - 1); ++xx)
              ++expected[yy * s.w + xx];
        }
      ASSERT_EQ(std::vector<uint16_t>(HighlightCoverage[level], HighlightCoverage[level] + mask.size()),
                expected)
          << s.w << "x" << s.h << " level " << level;
    }
  }
}

TEST_F(HighlightTest, DilationIgnoresEdgePixelsNearTheBorder) {
  std::mt19937 rng(31042);
  struct Size {
    int w, h;
  } sizes[] = {{30, 20}, {9, 9}, {5, 40}, {2, 2}};
  for (const Size& s : sizes) {
    Plane edges(s.w * s.h);
    for (auto& v : edges) v = rng() % 15 == 0 ? 255 : 0;
    DilateDepthEdgeMasks(edges.data(), s.w, s.h);
    EXPECT_EQ(DilatedEdgeMasks[0], nullptr);
    for (int level = 1; level <= 4; ++level) {
      const int k = static_cast<int>(LevelRadius[level - 1]) / 2;
      Plane expected(edges.size(), 0);
      for (int y = k; y < s.h - k; ++y)
        for (int x = k; x < s.w - k; ++x) {
          if (!edges[y * s.w + x]) continue;
          for (int yy = y - k; yy <= y + k; ++yy)
            for (int xx = x - k; xx <= x + k; ++xx) expected[yy * s.w + xx] = 255;
        }
      ASSERT_EQ(Plane(DilatedEdgeMasks[level], DilatedEdgeMasks[level] + edges.size()), expected)
          << s.w << "x" << s.h << " level " << level;
    }
  }
  // A lone edge pixel at distance 1 from the border: painted at level 1
  // (k = 1), not at level 2 (k = 2).
  Plane edges(10 * 10, 0);
  edges[1 * 10 + 5] = 255;
  DilateDepthEdgeMasks(edges.data(), 10, 10);
  EXPECT_EQ(DilatedEdgeMasks[1][0 * 10 + 4], 255);
  EXPECT_EQ(std::count(DilatedEdgeMasks[2], DilatedEdgeMasks[2] + 100, 255), 0);
}

struct Image {
  Plane y, cb, cr;
};

TEST_F(HighlightTest, RecolourInDarkScene) {
  gSession.SceneClass = kSceneDark;
  // 4 x 3, masked pixel at (1, 1) with luma 250; its 3 x 3 window holds
  // 90 (not above 100), 150, 120 (twice: the first wins) and 130.
  Image im{{150, 90, 120, 0, 130, 250, 120, 0, 255, 255, 255, 0},
           {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21},
           {30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}};
  Plane mask(12, 0);
  mask[5] = 255;
  mask[11] = 255;  // luma 0: nothing below it, keeps its colour
  Image out = im;
  RecolorHighlights(out.y.data(), out.cb.data(), out.cr.data(), mask.data(), 4, 3);
  Image expected = im;
  expected.y[5] = 120;
  expected.cb[5] = 12;
  expected.cr[5] = 32;
  EXPECT_EQ(out.y, expected.y);
  EXPECT_EQ(out.cb, expected.cb);
  EXPECT_EQ(out.cr, expected.cr);
}

TEST_F(HighlightTest, RecolourMixInMiddleScene) {
  gSession.SceneClass = kSceneMiddle;
  gSession.PvPara1 = BrightnessThresholds{3500, 1000, -1000, -3000};
  const Image im{{250, 121}, {200, 51}, {0, 255}};
  const Plane mask = {255, 0};
  struct Case {
    int16_t bv;
    uint8_t y, cb, cr;
  } cases[] = {
      {3500, 250, 200, 0},    // at T1: own colour
      {-3000, 121, 51, 255},  // at T4: the recoloured one
      {250, 185, 125, 127},   // halfway: (own + recoloured) / 2, truncated
  };
  for (const Case& c : cases) {
    gSession.BrightnessValue = c.bv;
    Image out = im;
    RecolorHighlights(out.y.data(), out.cb.data(), out.cr.data(), mask.data(), 2, 1);
    EXPECT_EQ(out.y[0], c.y) << c.bv;
    EXPECT_EQ(out.cb[0], c.cb) << c.bv;
    EXPECT_EQ(out.cr[0], c.cr) << c.bv;
    EXPECT_EQ(out.y[1], 121);
  }
}

}  // namespace
}  // namespace dmfoq
