// Entering and leaving pixels of the disc windows.
#include "render/edge_offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "common/level_tables_fixture.h"
#include "render/division_tables.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace dmfoq {
namespace {

// Copies only the first count entries, widened to int, so slots beyond the count do not affect a
// comparison and a mismatch prints as numbers.
std::vector<std::vector<int>> Entries(const EdgeOffset* list, uint32_t count) {
  std::vector<std::vector<int>> out;
  for (uint32_t k = 0; k < count; ++k) out.push_back({list[k].dx, list[k].dy, list[k].third});
  return out;
}

// The tests share global level tables and EdgeOffsetLists. BuildDiscKernels must come before
// BuildDiscDivisionTables, and after both the lists are expected to be filled without a separate
// call.
class EdgeOffsetsTest : public LevelTablesTest {
 protected:
};

TEST_F(EdgeOffsetsTest, RadiusTwo) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  const std::vector<std::vector<int>> enter = {{1, -2, 0}, {2, -1, 0}, {2, 0, 0}, {2, 1, 0},
                                               {1, 2, 0}};
  // A window moving one pixel right loses the column just left of its old span. Row -2 has half
  // width 1, so it loses dx -2, and its third value is the row width 3; the middle row has half
  // width 2, giving -3 and 5.
  const std::vector<std::vector<int>> leave = {{-2, -2, 3}, {-3, -1, 5}, {-3, 0, 5}, {-3, 1, 5},
                                               {-2, 2, 3}};
  EXPECT_EQ(Entries(EdgeOffsetLists.enter[0], EdgeOffsetLists.enterCount[0]), enter);
  EXPECT_EQ(Entries(EdgeOffsetLists.leave[0], EdgeOffsetLists.leaveCount[0]), leave);
}

// One entry per disc row: enter (hw, dy, 0), leave (-hw - 1, dy, 2 hw + 1).
void ExpectDiscRows(int level, int r) {
  SCOPED_TRACE(::testing::Message() << "level " << level << " radius " << r);
  std::vector<std::vector<int>> enter, leave;
  for (int dy = -r; dy <= r; ++dy) {
    // The extra half pixel widens the outer rows: for r = 2 and dy = 2, sqrt(6.25 - 4) = 1.5 gives
    // half width 1, where a plain radius would give 0.
    const int hw = static_cast<int>(std::floor(std::sqrt((r + 0.5) * (r + 0.5) - dy * dy)));
    enter.push_back({hw, dy, 0});
    leave.push_back({-hw - 1, dy, 2 * hw + 1});
  }
  EXPECT_EQ(Entries(EdgeOffsetLists.enter[level - 1], EdgeOffsetLists.enterCount[level - 1]), enter);
  EXPECT_EQ(Entries(EdgeOffsetLists.leave[level - 1], EdgeOffsetLists.leaveCount[level - 1]), leave);
}

TEST_F(EdgeOffsetsTest, OneEntryPerRowAtEveryLevel) {
  struct Case {
    uint8_t step;
    int32_t maxBlur;
  } cases[] = {{2, 8}, {2, 9}, {1, 4}, {7, 31}};  // radii 2..8, 3..9, 1..4, 10..31
  for (const Case& c : cases) {
    gSession.LevelStep = c.step;
    BuildDiscKernels(c.maxBlur);
    BuildDiscDivisionTables();
    // The radius is read back from LevelRadius, so this checks the lists against the radii the
    // builder chose, not the choice itself.
    for (int level = 1; level <= 4; ++level) ExpectDiscRows(level, LevelRadius[level - 1]);
    ReleaseLevelResources();
  }
}

TEST_F(EdgeOffsetsTest, RebuildAfterZeroingGivesTheSameBytes) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  EdgeOffsetTables first;
  std::memcpy(&first, &EdgeOffsetLists, sizeof(first));
  for (uint32_t level = 1; level <= 4; ++level) {
    // The caller holds the mutex across both the zeroing and the rebuild. BuildDiscEdgeOffsets
    // must not take this non-recursive mutex itself.
    std::lock_guard<std::mutex> lock(EdgeListMutex);
    // The builder appends at the current count, so the counts must return to 0 for the entries to
    // land in their old slots.
    EdgeOffsetLists.enterCount[level - 1] = 0;
    EdgeOffsetLists.leaveCount[level - 1] = 0;
    BuildDiscEdgeOffsets(level);
  }
  EXPECT_EQ(std::memcmp(&first, &EdgeOffsetLists, sizeof(first)), 0);
}

TEST_F(EdgeOffsetsTest, PatternCaptureLeavesTheListsAlone) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  EdgeOffsetTables first;
  std::memcpy(&first, &EdgeOffsetLists, sizeof(first));
  ReleaseLevelResources();
  SelectBokehPattern(0);
  BuildPatternKernels(8);
  BuildPatternDivisionTables();
  // Equality also shows that ReleaseLevelResources keeps the lists and their counts.
  EXPECT_EQ(std::memcmp(&first, &EdgeOffsetLists, sizeof(first)), 0);
}

TEST_F(EdgeOffsetsTest, NeverWritesPastAList) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  // Appending again without zeroing fills up to the capacity and stops.
  for (int k = 0; k < 20; ++k) BuildDiscEdgeOffsets(4);
  // Level 4 has radius 8 and thus 17 rows; the first build and 20 repeats ask for 21 x 17 = 357
  // entries.
  EXPECT_EQ(EdgeOffsetLists.enterCount[3], static_cast<uint32_t>(kEdgeOffsetCapacity));
  EXPECT_EQ(EdgeOffsetLists.leaveCount[3], static_cast<uint32_t>(kEdgeOffsetCapacity));
  // Levels without a list slot, or whose disc has no tables, do nothing.
  const uint32_t before = EdgeOffsetLists.enterCount[0];
  BuildDiscEdgeOffsets(0);
  BuildDiscEdgeOffsets(5);
  BuildDiscEdgeOffsets(33);
  EXPECT_EQ(EdgeOffsetLists.enterCount[0], before);
  ReleaseLevelResources();
  // Releasing the levels does not reset the counts, so they are cleared by hand to make any append
  // visible.
  EdgeOffsetLists.enterCount[0] = EdgeOffsetLists.leaveCount[0] = 0;
  BuildDiscEdgeOffsets(1);
  EXPECT_EQ(EdgeOffsetLists.enterCount[0], 0u);
  // The widest disc the builders make (radius 31) fills 63 entries; a
  // radius beyond what a signed-byte list can hold builds no list.
  gSession.LevelStep = 31;
  BuildDiscKernels(31);
  BuildDiscDivisionTables();
  EXPECT_EQ(EdgeOffsetLists.enterCount[0], 63u);
  EXPECT_EQ(EdgeOffsetLists.leaveCount[0], 63u);
  ExpectDiscRows(1, 31);
  // Only the stored radius changes. The tables built for radius 31 are still present, so missing
  // tables cannot explain the empty lists.
  LevelRadius[0] = 32;
  EdgeOffsetLists.enterCount[0] = EdgeOffsetLists.leaveCount[0] = 0;
  BuildDiscEdgeOffsets(1);
  EXPECT_EQ(EdgeOffsetLists.enterCount[0], 0u);
  EXPECT_EQ(EdgeOffsetLists.leaveCount[0], 0u);
}

}  // namespace
}  // namespace dmfoq
