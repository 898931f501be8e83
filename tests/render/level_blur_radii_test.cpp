// The level blurs at every (level, radius) pair the kernel builders can
// make, not only the radii 2, 4, 6, 8 of every capture: a flat plane stays
// flat, and the row-sum form equals the sliding reference on random content.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/level_render_support.h"
#include "render/blur_disc.h"
#include "render/blur_pattern.h"

namespace dmfoq {
namespace {

using levelsupport::BlurInput;
using levelsupport::BlurOutput;
using levelsupport::RunBlur;

struct RadiusCase {
  uint8_t step;
  int32_t maxBlur;
  int32_t radius;
};

// One (step, maximum blur) setting for each radius that `level` can have.
std::vector<RadiusCase> CasesOfLevel(int level) {
  std::vector<RadiusCase> out;
  std::set<int32_t> seen;
  levelsupport::SessionGuard guard;
  for (int step = 1; step <= kMaxLevelRadius; ++step) {
    for (int maxBlur = step; maxBlur <= 40; ++maxBlur) {
      gSession.LevelStep = static_cast<uint8_t>(step);
      BuildDiscKernels(maxBlur);
      if (LevelCount <= level) continue;
      const int32_t r = static_cast<int32_t>(LevelRadius[level - 1]);
      if (seen.insert(r).second) out.push_back({static_cast<uint8_t>(step), maxBlur, r});
    }
  }
  ReleaseLevelResources();
  return out;
}

using BlurFn = void (*)(const uint16_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                        uint8_t*, const uint16_t*, const uint16_t*, const uint8_t*, int32_t,
                        int32_t, int32_t);

// kernel (-1 disc, 0 .. 2 shape), level
using Param = std::tuple<int, int>;

class LevelBlurRadiiTest : public ::testing::TestWithParam<Param> {
 protected:
  int kernel() const { return std::get<0>(GetParam()); }
  int level() const { return std::get<1>(GetParam()); }
  BlurFn fast() const { return kernel() < 0 ? BlurLevelDisc : BlurLevelPattern; }
  BlurFn sliding() const { return kernel() < 0 ? BlurLevelDiscSliding : BlurLevelPatternSliding; }
  void Build(const RadiusCase& c) {
    ReleaseLevelResources();
    gSession.LevelStep = c.step;
    if (kernel() < 0) {
      BuildDiscKernels(c.maxBlur);
      BuildDiscDivisionTables();
    } else {
      SelectBokehPattern(static_cast<uint32_t>(kernel()));
      BuildPatternKernels(c.maxBlur);
      BuildPatternDivisionTables();
    }
    ASSERT_EQ(static_cast<int32_t>(LevelRadius[level() - 1]), c.radius);
  }
  levelsupport::SessionGuard guard_;
};

TEST_P(LevelBlurRadiiTest, FlatPlaneStaysFlat) {
  gSession.SceneClass = kSceneMiddle;
  const std::vector<RadiusCase> cases = CasesOfLevel(level());
  ASSERT_FALSE(cases.empty());
  for (const RadiusCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << int(c.step) << " maxBlur " << c.maxBlur
                                      << " radius " << c.radius);
    Build(c);
    // Large enough for an interior (the pattern blur's starts a whole window
    // side, 2r + 1, from the border).
    BlurInput in(4 * c.radius + 7, 4 * c.radius + 4);
    std::fill(in.yLin.begin(), in.yLin.end(), GammaExpandTable[128]);
    std::fill(in.cb.begin(), in.cb.end(), 100);
    std::fill(in.cr.begin(), in.cr.end(), 200);
    for (BlurFn fn : {fast(), sliding()}) {
      const BlurOutput out = RunBlur(fn, in, level());
      EXPECT_EQ(out.y, std::vector<uint8_t>(in.Size(), 128));
      EXPECT_EQ(out.cb, in.cb);
      EXPECT_EQ(out.cr, in.cr);
    }
  }
}

TEST_P(LevelBlurRadiiTest, RowSumsEqualTheSlidingForm) {
  const std::vector<RadiusCase> cases = CasesOfLevel(level());
  // Widths around the 32-column blocks and below the window; each radius
  // takes two of them in turn, and a size with an interior for both kernels.
  const int32_t widths[] = {1, 2, 5, 13, 31, 33, 47, 64, 65, 97};
  uint32_t seed = 7000 + 100 * level() + 10 * (kernel() + 1);
  size_t turn = 0;
  for (const RadiusCase& c : cases) {
    Build(c);
    const int32_t r = c.radius;
    const std::pair<int32_t, int32_t> sizes[] = {
        {widths[turn % 10], r + 3 + static_cast<int32_t>(turn % 5)},
        {widths[(turn + 3) % 10], 2 * r + 4},
        {4 * r + 3, 4 * r + 3 + static_cast<int32_t>(turn % 2)},
    };
    ++turn;
    for (const auto& [w, h] : sizes) {
      for (uint16_t scene : {kSceneBright, kSceneDark}) {
        SCOPED_TRACE(::testing::Message() << "radius " << r << " step " << int(c.step)
                                          << " maxBlur " << c.maxBlur << " " << w << "x" << h
                                          << " scene " << scene);
        gSession.SceneClass = scene;
        const BlurInput in = levelsupport::RandomBlurInput(w, h, seed++);
        const BlurOutput expected = RunBlur(sliding(), in, level());
        const BlurOutput out = RunBlur(fast(), in, level());
        EXPECT_EQ(out.y, expected.y);
        EXPECT_EQ(out.cb, expected.cb);
        EXPECT_EQ(out.cr, expected.cr);
      }
    }
  }
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  const char* kernels[] = {"Disc", "Heart", "FivePointStar", "SixPointStar"};
  return std::string(kernels[std::get<0>(info.param) + 1]) + "Level" +
         std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Kernels, LevelBlurRadiiTest,
                         ::testing::Combine(::testing::Values(-1, 0, 1, 2), ::testing::Range(1, 5)),
                         ParamName);

}  // namespace
}  // namespace dmfoq
