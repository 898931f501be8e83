// Level Gaussians scaled to the working height, and their division tables.
#include "render/scaled_gaussians.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "api/session_state.h"
#include "common/level_tables_fixture.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace dmfoq {
namespace {

// Starts each test from the kernels of BuildDiscKernels(8): five levels, four of them with a
// Gaussian, of radius 2, 4, 6 and 8. The tests call BuildScaledGaussianKernels themselves, because
// the working height is what they vary.
class ScaledGaussiansTest : public LevelTablesTest {
 protected:
  void SetUp() override {
    LevelTablesTest::SetUp();
    BuildDiscKernels(8);
  }
};

// The length comes from the count stored by the last build, not from LevelCount, so a build has to
// come first.
std::vector<uint32_t> ScaledRadii() {
  return {ScaledKernels.scaledRadius, ScaledKernels.scaledRadius + ScaledKernels.levelCount};
}

// L counts from zero, so index 0 is level 1. The number of taps follows the scaled radius: at
// height 720 index 3 has R = 5 and yields 11 taps.
std::vector<uint16_t> Taps(int L) {
  const int R = static_cast<int>(ScaledKernels.scaledRadius[L]);
  return {ScaledKernels.scaledGaussian[L], ScaledKernels.scaledGaussian[L] + 2 * R + 1};
}

// The expected radii are radius * workH / 1080 rounded down: 8 at 720 gives 5.33, so 5, and 2 at
// 360 gives 0.67, so 0.
TEST_F(ScaledGaussiansTest, RadiiAtWorkingHeights) {
  struct Case {
    uint32_t workH;
    std::vector<uint32_t> radii;
  } cases[] = {
      {1080, {2, 4, 6, 8}}, {720, {1, 2, 4, 5}}, {1920, {3, 7, 10, 14}}, {360, {0, 1, 2, 2}},
  };
  for (const Case& c : cases) {
    BuildScaledGaussianKernels(c.workH);
    EXPECT_EQ(ScaledRadii(), c.radii) << c.workH;
  }
}

TEST_F(ScaledGaussiansTest, TapsAndSums) {
  BuildScaledGaussianKernels(1080);
  for (int L = 0; L < 4; ++L) {
    // Height 1080 is scale 1, so the taps equal the unscaled kernel. Its radius is 2 * L + 2,
    // which makes 4 * L + 5 taps.
    EXPECT_EQ(Taps(L), std::vector<uint16_t>(LevelGaussians[L], LevelGaussians[L] + 4 * L + 5));
  }
  BuildScaledGaussianKernels(720);
  EXPECT_EQ(Taps(0), (std::vector<uint16_t>{13, 1225, 13}));
  EXPECT_EQ(Taps(1), (std::vector<uint16_t>{6, 198, 612, 198, 6}));
  EXPECT_EQ(Taps(3), (std::vector<uint16_t>{2, 13, 48, 119, 204, 245, 204, 119, 48, 13, 2}));
  const std::vector<uint16_t> top = Taps(3);
  // The taps do not add up to one fixed total: at this height index 0 sums to 1251, index 1 to
  // 1020 and index 3 to 1017. That is why the division table is built per level.
  EXPECT_EQ(std::accumulate(top.begin(), top.end(), 0u), 1017u);
}

TEST_F(ScaledGaussiansTest, DivisionTables) {
  // Height 360 cannot join this list: its first level has the single tap 0, so S would be 0 and v
  // / S would divide by zero.
  for (uint32_t workH : {1080u, 720u, 1920u}) {
    BuildScaledGaussianKernels(workH);
    for (uint32_t L = 0; L < ScaledKernels.levelCount; ++L) {
      const std::vector<uint16_t> taps = Taps(L);
      const uint32_t S = std::accumulate(taps.begin(), taps.end(), 0u);
      const uint8_t* table = ScaledKernels.sumDivTable[L];
      ASSERT_NE(table, nullptr);
      for (uint32_t v = 0; v < kSumDivTableSize; ++v) {
        ASSERT_EQ(table[v], static_cast<uint8_t>(v / S)) << workH << " " << L << " " << v;
      }
    }
  }
  BuildScaledGaussianKernels(1080);  // level 1: S = 1020
  const uint8_t* t = ScaledKernels.sumDivTable[0];
  EXPECT_EQ(t[1019], 0);
  EXPECT_EQ(t[1020], 1);
  EXPECT_EQ(t[255 * 1020], 255);
  EXPECT_EQ(t[256 * 1020], 0);  // wraps; never indexed
}

TEST_F(ScaledGaussiansTest, ZeroRadiusLevel) {
  BuildScaledGaussianKernels(360);  // level 1 scales to radius 0
  ASSERT_NE(ScaledKernels.scaledGaussian[0], nullptr);
  EXPECT_EQ(ScaledKernels.scaledGaussian[0][0], 0);
  ASSERT_NE(ScaledKernels.sumDivTable[0], nullptr);
  EXPECT_EQ(ScaledKernels.sumDivTable[0][kSumDivTableSize - 1], 0);
  // Radius 4 scaled to 1 gives the same taps as radius 2 scaled to 1 at height 720.
  EXPECT_EQ(Taps(1), (std::vector<uint16_t>{13, 1225, 13}));
}

TEST_F(ScaledGaussiansTest, LevelCountBeyondTheBuilderLimit) {
  // No builder sets more than 5 levels; a stored count beyond the kernel
  // tables must still not take the builder past them.
  BuildDiscKernels(8);
  LevelCount = 33;
  BuildScaledGaussianKernels(1080);
  // Put back before the checks, so that the oversized count is seen by the builder alone.
  LevelCount = 5;
  EXPECT_EQ(ScaledKernels.levelCount, static_cast<uint32_t>(kScaledKernelLevels));
  for (int L = kScaledKernelLevels; L < kLevelTableSize; ++L) {
    EXPECT_EQ(ScaledKernels.scaledGaussian[L], nullptr);
    EXPECT_EQ(ScaledKernels.sumDivTable[L], nullptr);
  }
}

TEST_F(ScaledGaussiansTest, ReleasedByTheLevelRelease) {
  BuildScaledGaussianKernels(1080);
  BuildScaledGaussianKernels(720);  // rebuild frees the first (ASan: no leak)
  ReleaseLevelResources();
  EXPECT_EQ(ScaledKernels.levelCount, 0u);
  EXPECT_EQ(ScaledKernels.scaledRadius, nullptr);
  for (int L = 0; L < kLevelTableSize; ++L) {
    EXPECT_EQ(ScaledKernels.scaledGaussian[L], nullptr);
    EXPECT_EQ(ScaledKernels.sumDivTable[L], nullptr);
  }
  ReleaseLevelResources();
}

}  // namespace
}  // namespace dmfoq
