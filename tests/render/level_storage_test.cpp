// Level image slots and the release of every per-capture table. Run under
// ASan as well: aliasing slots must be freed once and nothing may leak.
#include "render/level_storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "api/session_state.h"
#include "common/level_tables_fixture.h"
#include "render/highlight_analysis.h"
#include "render/division_tables.h"
#include "render/level_kernels.h"
#include "render/scaled_gaussians.h"

namespace dmfoq {
namespace {

LevelFamily* Families[3] = {&LevelPyramid.box, &LevelPyramid.plain, &LevelPyramid.extended};

std::set<uint8_t*> Blocks() {
  std::set<uint8_t*> blocks;
  for (LevelFamily* f : Families)
    for (int level = 0; level < kPyramidSlots; ++level)
      if (f->y[level] != nullptr) blocks.insert(f->y[level]);
  return blocks;
}

bool AllSlotsNull() {
  for (LevelFamily* f : Families)
    for (int level = 0; level < kPyramidSlots; ++level)
      if (f->y[level] || f->cb[level] || f->cr[level]) return false;
  return true;
}

class LevelStorageTest : public LevelTablesTest {};

TEST_F(LevelStorageTest, BlocksPerLevelCount) {
  struct Case {
    int32_t maxBlur;
    int levels;
    size_t blocks;
  } cases[] = {{8, 5, 12}, {4, 3, 6}, {2, 2, 3}, {1, 1, 1}, {70, 5, 12}};
  constexpr uint32_t kN = 6 * 4;
  std::vector<uint8_t> image(3 * kN);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "levels " << c.levels);
    BuildDiscKernels(c.maxBlur);
    ASSERT_EQ(LevelCount, c.levels);
    AllocateLevelImages(image.data(), kN);
    EXPECT_EQ(Blocks().size(), c.blocks);
    for (LevelFamily* f : Families) {
      for (int level = 0; level < kPyramidSlots; ++level) {
        const bool boxTop = f == &LevelPyramid.box && level == c.levels - 1 && level > 0;
        const bool set = level < c.levels && !boxTop;
        ASSERT_EQ(f->y[level] != nullptr, set) << level;
        if (!set) continue;
        EXPECT_EQ(f->cb[level], f->y[level] + kN);
        EXPECT_EQ(f->cr[level], f->y[level] + 2 * kN);
      }
    }
    ReleaseLevelResources();
    EXPECT_TRUE(AllSlotsNull());
  }
}

TEST_F(LevelStorageTest, SharedLevelZero) {
  constexpr uint32_t kN = 5 * 3;
  std::vector<uint8_t> image(3 * kN);
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(200 - i);
  BuildDiscKernels(8);
  AllocateLevelImages(image.data(), kN);
  EXPECT_EQ(std::vector<uint8_t>(LevelPyramid.plain.y[0], LevelPyramid.plain.y[0] + 3 * kN), image);
  LevelPyramid.box.cb[0][3] = 17;
  EXPECT_EQ(LevelPyramid.plain.cb[0][3], 17);
  EXPECT_EQ(LevelPyramid.extended.cb[0][3], 17);
}

TEST_F(LevelStorageTest, AliasedBoxTopIsFreedOnce) {
  BuildDiscKernels(8);
  std::vector<uint8_t> image(3 * 16, 9);
  AllocateLevelImages(image.data(), 16);
  // What the box renderer does with its top slot.
  LevelFamily& box = LevelPyramid.box;
  box.y[4] = box.y[3];
  box.cb[4] = box.cb[3];
  box.cr[4] = box.cr[3];
  EXPECT_EQ(Blocks().size(), 12u);
  ReleaseLevelResources();  // ASan reports a double free if the alias is freed twice
  EXPECT_TRUE(AllSlotsNull());
  ReleaseLevelResources();  // second release: nothing left to free
  EXPECT_TRUE(AllSlotsNull());
}

TEST_F(LevelStorageTest, ReleaseBeforeAnyCapture) {
  // The start-up state: no builder has run, every pointer is null.
  const uint8_t savedCount = LevelCount;
  LevelCount = 0;
  ReleaseLevelResources();
  ReleaseLevelResources();
  EXPECT_TRUE(AllSlotsNull());
  EXPECT_EQ(ScaledKernels.scaledRadius, nullptr);
  LevelCount = savedCount;
}

TEST_F(LevelStorageTest, ReleasesEveryPerCaptureTable) {
  BuildDiscKernels(8);
  std::vector<uint8_t> image(3 * 16, 9);
  AllocateLevelImages(image.data(), 16);
  std::vector<uint8_t> mask(16, 0);
  mask[5] = 255;
  CountHighlightCoverage(mask.data(), 4, 4);
  DilateDepthEdgeMasks(mask.data(), 4, 4);
  BuildScaledGaussianKernels(1080);
  HighlightPlane = static_cast<uint16_t*>(std::malloc(16 * sizeof(uint16_t)));
  ReleaseLevelResources();
  EXPECT_TRUE(AllSlotsNull());
  EXPECT_EQ(HighlightPlane, nullptr);
  for (int i = 0; i < kLevelTableSize; ++i) {
    EXPECT_EQ(LevelGaussians[i], nullptr);
    EXPECT_EQ(DiscRunTables[i], nullptr);
    EXPECT_EQ(DiscLeftEdgeSteps[i], nullptr);
    EXPECT_EQ(DiscRightEdgeSteps[i], nullptr);
    EXPECT_EQ(PatternSpanLists[i], nullptr);
  }
  for (int level = 0; level < kPyramidSlots; ++level) {
    EXPECT_EQ(HighlightCoverage[level], nullptr);
    EXPECT_EQ(DilatedEdgeMasks[level], nullptr);
  }
  EXPECT_EQ(ScaledKernels.scaledRadius, nullptr);
  // The count and radii stay for the next builder.
  EXPECT_EQ(LevelCount, 5);
  EXPECT_EQ(LevelRadius[3], 8u);
}

TEST_F(LevelStorageTest, ReleaseIgnoresALevelCountChangedInBetween) {
  // Tables of a 5-level capture are all freed even when the count read at
  // release time is smaller (ASan: no leak).
  BuildDiscKernels(70);
  std::vector<uint8_t> image(3 * 4, 1);
  AllocateLevelImages(image.data(), 4);
  LevelCount = 2;
  ReleaseLevelResources();
  EXPECT_TRUE(AllSlotsNull());
}

TEST_F(LevelStorageTest, AllocationReplacesUnreleasedImages) {
  BuildDiscKernels(8);
  std::vector<uint8_t> image(3 * 4, 1);
  AllocateLevelImages(image.data(), 4);
  AllocateLevelImages(image.data(), 4);  // ASan: the first set is not leaked
  EXPECT_EQ(Blocks().size(), 12u);
}

TEST_F(LevelStorageTest, StoredLevelCountBeyondTheTables) {
  // A level count larger than any builder sets must not take the per-level
  // routines past their tables (ASan: no overflow, no leak).
  BuildDiscKernels(8);
  LevelCount = 255;
  std::vector<uint8_t> image(3 * 9, 3);
  AllocateLevelImages(image.data(), 9);
  EXPECT_EQ(Blocks().size(), 12u);  // as for the 5 levels the tables hold
  std::vector<uint8_t> mask(9, 255);
  CountHighlightCoverage(mask.data(), 3, 3);
  DilateDepthEdgeMasks(mask.data(), 3, 3);
  BuildScaledGaussianKernels(1080);
  BuildDiscDivisionTables();
  EXPECT_NE(HighlightCoverage[kMaxLevelCount - 1], nullptr);
  EXPECT_EQ(HighlightCoverage[kMaxLevelCount], nullptr);
  ReleaseLevelResources();
  EXPECT_TRUE(AllSlotsNull());
}

}  // namespace
}  // namespace dmfoq
