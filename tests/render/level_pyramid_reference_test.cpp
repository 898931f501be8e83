// Every pyramid slot the composition reads, after the threaded renderers,
// against the same slot composed step by step in the test: for the level
// tables of every capture, and for maximum blurs and steps that would give
// more levels than the tables hold (or just one blurred level).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/level_pyramid_reference.h"
#include "common/level_render_support.h"
#include "render/level_pyramid.h"

namespace dmfoq {
namespace {

constexpr int kW = 24, kH = 18, kWorkW = 41, kWorkH = 29;
constexpr size_t kN = kW * kH, kWorkN = kWorkW * kWorkH;
constexpr uint8_t kPoison = 0xA5;

struct LevelSetting {
  const char* name;
  uint8_t step;
  int32_t maxBlur;
};
const LevelSetting kSettings[] = {
    {"Shipped", 2, 8},        // radii 2, 4, 6, 8
    {"MaxBlur70", 2, 70},     // a series of 35 levels
    {"StepOne", 1, 8},        // a series of 8 levels
    {"OneBlurred", 2, 3},     // two levels: the box top slot shows level 0
};

// kernel (-1 disc, 0 .. 2 shape), setting, speed mode
using Param = std::tuple<int, int, bool>;

class LevelPyramidReferenceTest : public ::testing::TestWithParam<Param> {
 protected:
  int kernel() const { return std::get<0>(GetParam()); }
  const LevelSetting& setting() const { return kSettings[std::get<1>(GetParam())]; }
  bool speed() const { return std::get<2>(GetParam()); }

  void Prepare(uint16_t scene, uint32_t seed) {
    ReleaseLevelResources();
    gSession.LevelStep = setting().step;
    gSession.SceneClass = scene;
    if (kernel() < 0) {
      BuildDiscKernels(setting().maxBlur);
      BuildDiscDivisionTables();
    } else {
      SelectBokehPattern(static_cast<uint32_t>(kernel()));
      BuildPatternKernels(setting().maxBlur);
      BuildPatternDivisionTables();
    }
    std::mt19937 rng(seed);
    small_.resize(3 * kN);
    for (auto& v : small_) v = static_cast<uint8_t>(rng());
    distance_.assign(kN, 800);
    mask_.assign(kN, 0);
    edges_.assign(kN, 0);
    for (int y = 5; y < 13; ++y) {
      for (int x = 6; x < 17; ++x) distance_[y * kW + x] = static_cast<uint16_t>(90 + 3 * x);
    }
    for (int y = 1; y < kH - 1; ++y) {
      for (int x = 1; x < kW - 1; ++x) {
        const int i = y * kW + x;
        if (std::abs(distance_[i] - distance_[i + 1]) > 50 ||
            std::abs(distance_[i] - distance_[i + kW]) > 50) {
          edges_[i] = 255;
        }
      }
    }
    for (int k = 0; k < 12; ++k) {
      const size_t i = rng() % kN;
      mask_[i] = 255;
      small_[i] = static_cast<uint8_t>(200 + rng() % 56);
    }
    work_.resize(3 * kWorkN);
    for (int p = 0; p < 3; ++p) {
      UpscalePlaneU8(work_.data() + p * kWorkN, small_.data() + p * kN, kW, kH, kWorkW, kWorkH);
    }
    CountHighlightCoverage(mask_.data(), kW, kH);
    DilateDepthEdgeMasks(edges_.data(), kW, kH);
    AllocateLevelImages(work_.data(), kWorkN);
    // Every block but the shared level 0 starts as poison, so a slot that no
    // renderer writes cannot pass for a rendered one.
    for (LevelFamily* f : {&LevelPyramid.box, &LevelPyramid.plain, &LevelPyramid.extended}) {
      for (int level = 1; level < kPyramidSlots; ++level) {
        if (f->y[level] != nullptr) std::memset(f->y[level], kPoison, 3 * kWorkN);
      }
    }
  }

  void Render() {
    (speed() ? RenderLevelPyramidFast : RenderLevelPyramid)(
        small_.data(), small_.data() + kN, small_.data() + 2 * kN, kWorkW, kWorkH, kW, kH,
        distance_.data(), weight_, mask_.data(), kernel() < 0 ? 0 : 1);
  }

  levelsupport::ReferenceInputs Inputs() const {
    levelsupport::ReferenceInputs in;
    in.small = small_.data();
    in.distance = distance_.data();
    in.mask = mask_.data();
    in.w = kW;
    in.h = kH;
    in.workW = kWorkW;
    in.workH = kWorkH;
    in.highlightWeight = weight_;
    in.pattern = kernel() >= 0;
    return in;
  }

  void ExpectSlot(const LevelFamily& family, int level, const levelsupport::Planes& expected) {
    const uint8_t* planes[3] = {family.y[level], family.cb[level], family.cr[level]};
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE(::testing::Message() << "plane " << p);
      ASSERT_NE(planes[p], nullptr);
      EXPECT_EQ(std::vector<uint8_t>(planes[p], planes[p] + kWorkN), expected[p]);
    }
  }

  levelsupport::SessionGuard guard_;
  std::vector<uint8_t> small_, mask_, edges_, work_;
  std::vector<uint16_t> distance_;
  uint16_t weight_ = 60;
};

// The slots the composition reads: every level of every family in normal
// mode; in speed mode the extended family and the plain levels up to half.
TEST_P(LevelPyramidReferenceTest, EverySlotReadEqualsTheStepByStepComposition) {
  for (uint16_t scene : {kSceneMiddle, kSceneBright}) {
    SCOPED_TRACE(::testing::Message() << "scene " << scene);
    Prepare(scene, 40 + scene + 7 * std::get<1>(GetParam()));
    Render();
    const int n = LevelCount;
    ASSERT_GE(n, 2);
    const levelsupport::ReferenceInputs in = Inputs();
    for (int level = 1; level < n; ++level) {
      SCOPED_TRACE(::testing::Message() << "level " << level << " of " << n);
      {
        SCOPED_TRACE("extended");
        ExpectSlot(LevelPyramid.extended, level, levelsupport::ReferenceExtendedSlot(in, level));
      }
      if (!speed() || level <= n / 2) {
        SCOPED_TRACE("plain");
        ExpectSlot(LevelPyramid.plain, level, levelsupport::ReferencePlainSlot(in, level));
      }
      if (!speed()) {
        SCOPED_TRACE("box");
        ExpectSlot(LevelPyramid.box, level,
                   levelsupport::ReferenceBoxSlot(in, level, n, work_.data()));
      }
    }
    ReleaseLevelResources();
  }
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  const char* kernels[] = {"Disc", "Heart", "FivePointStar", "SixPointStar"};
  return std::string(kernels[std::get<0>(info.param) + 1]) +
         kSettings[std::get<1>(info.param)].name + (std::get<2>(info.param) ? "Speed" : "Normal");
}

INSTANTIATE_TEST_SUITE_P(Kernels, LevelPyramidReferenceTest,
                         ::testing::Combine(::testing::Values(-1, 0, 2), ::testing::Range(0, 4),
                                            ::testing::Bool()),
                         ParamName);

}  // namespace
}  // namespace dmfoq
