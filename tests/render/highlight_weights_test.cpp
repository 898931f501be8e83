// Luma weights and chroma gains of highlight pixels.
#include "render/highlight_weights.h"

#include <gtest/gtest.h>

#include "common/level_render_support.h"

namespace dmfoq {
namespace {

// Feeds ComputeHighlightWeights two pixels that are alike except for the mask, so a difference
// between the outputs can come only from the mask. The first is a highlight and must give the
// weight and gain of its table row; the second must give 1 and 1 in every scene class. Both
// outputs start at 0, a value no row expects, so an entry that is never written fails. In the
// bright rows the highlight's gain is 1 as well, and only its weight stands out.
TEST(HighlightWeightsTest, FiguresOfTheThreeSceneClasses) {
  levelsupport::SessionGuard guard;
  levelsupport::BuildDiscTables();
  struct Case {
    const char* what;
    uint16_t scene, weight;
    int level;
    uint8_t y;
    uint16_t coverage, expectedWeight, expectedGain;
  } cases[] = {
      // Y 255, coverage 2 at level 4: A = 289, q = 144.
      {"dark", kSceneDark, 100, 4, 255, 2, 145, 145},
      {"middle", kSceneMiddle, 10, 4, 255, 2, 15, 15},
      {"bright: P' = 78 x 25 / 100 = 19", kSceneBright, 25, 4, 255, 2, 28, 1},
      {"bright, g <= 200", kSceneBright, 25, 4, 128, 2, 37, 1},
      // g = 64: k = 156, t = 156; level 1 alone: q = 25.
      {"dark, dim", kSceneDark, 100, 1, 64, 1, 40, 40},
      {"middle, g = 0", kSceneMiddle, 10, 2, 0, 1, 1000 * 81 / 100 + 1, 811},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint16_t yLin[2] = {GammaExpandTable[c.y], GammaExpandTable[c.y]};
    const uint8_t mask[2] = {255, 0};
    const uint16_t coverage[2] = {c.coverage, c.coverage};
    uint16_t weight[2] = {0, 0}, gain[2] = {0, 0};
    ComputeHighlightWeights(c.level, yLin, mask, coverage, c.weight, c.scene, 2, weight, gain);
    EXPECT_EQ(weight[0], c.expectedWeight);
    EXPECT_EQ(gain[0], c.expectedGain);
    EXPECT_EQ(weight[1], 1);  // not a highlight
    EXPECT_EQ(gain[1], 1);
  }
}

}  // namespace
}  // namespace dmfoq
