// Chroma division tables of the disc and pattern kernels.
#include "render/division_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "common/level_tables_fixture.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace dmfoq {
namespace {

// Levels count from 1 while the tables count from 0, and dividends are signed, so
// kDivisionTableBias shifts v to a valid index. The table holds quotients as uint16_t bit
// patterns, and the cast back to int16_t restores negative ones such as -4876.
int16_t Entry(int level, int32_t v) {
  return static_cast<int16_t>(DivisionTables[level - 1][v + kDivisionTableBias]);
}

class DivisionTablesTest : public LevelTablesTest {
 protected:
  // Overwrites every table so that entries a builder leaves alone can be recognised. 0x5a5a has
  // its top bit clear, so it reads the same through the signed Entry as in the raw table.
  void Poison() {
    for (auto& table : DivisionTables) std::fill(table, table + kDivisionTableSize, 0x5a5a);
  }
};

// The areas are 21, 69, 137 and 225 for levels 1 to 4. The negative cases tell truncation from
// flooring: -20 / 21 must give 0, where flooring would give -1.
TEST_F(DivisionTablesTest, TruncatesTowardZero) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  struct Case {
    int level;
    int32_t v;
    int16_t q;
  } cases[] = {
      {1, 0, 0},     {1, -1, 0},    {1, -20, 0},      {1, -21, -1},   {1, -22, -1},
      {1, 20, 0},    {1, 21, 1},    {1, -102400, -4876}, {4, 102399, 455}, {4, -102400, -455},
      {2, 69, 1},    {3, -137, -1}, {3, 136, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Entry(c.level, c.v), c.q) << c.level << " " << c.v;
}

TEST_F(DivisionTablesTest, EveryEntryOfEveryLevel) {
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
  for (int level = 1; level <= 4; ++level) {
    // The signed copy matters: dividing by an unsigned area would convert a negative v to a huge
    // positive number first.
    const int32_t area = static_cast<int32_t>(DiscKernelAreas[level - 1]);
    for (int32_t v = -kDivisionTableBias; v < kDivisionTableBias; ++v) {
      ASSERT_EQ(Entry(level, v), v / area) << level << " " << v;
    }
  }
  for (uint32_t type = 0; type < 3; ++type) {
    // The type must be selected before the build. Nothing is released between types, so each round
    // must replace the quotients of the previous one.
    SelectBokehPattern(type);
    BuildPatternKernels(8);
    BuildPatternDivisionTables();
    for (int level = 1; level <= 4; ++level) {
      const int32_t area = static_cast<int32_t>(PatternKernelAreas[type][level - 1]);
      for (int32_t v = -kDivisionTableBias; v < kDivisionTableBias; v += 7) {
        ASSERT_EQ(Entry(level, v), v / area) << type << " " << level << " " << v;
      }
    }
  }
}

TEST_F(DivisionTablesTest, OnlyLevelsWithAnAreaAreFilled) {
  struct Case {
    int32_t maxBlur;
    int filledLevels;
  } cases[] = {{8, 4}, {4, 2}, {70, 4}, {1, 0}};
  for (const Case& c : cases) {
    for (int pattern = 0; pattern < 2; ++pattern) {
      SCOPED_TRACE(::testing::Message() << "maxBlur " << c.maxBlur << " pattern " << pattern);
      // Poisoned before each build, so values left by an earlier case cannot pass for filled ones.
      Poison();
      if (pattern) {
        SelectBokehPattern(1);
        BuildPatternKernels(c.maxBlur);
        BuildPatternDivisionTables();
      } else {
        BuildDiscKernels(c.maxBlur);
        BuildDiscDivisionTables();
      }
      for (int level = 1; level <= kDivisionTableLevels; ++level) {
        const bool filled = level <= c.filledLevels;
        EXPECT_EQ(Entry(level, kDivisionTableBias - 1) != 0x5a5a, filled) << level;
      }
      ReleaseLevelResources();
    }
  }
}

TEST(FillDivisionTable, AnyArea) {
  std::vector<uint16_t> table(kDivisionTableSize);
  for (uint32_t area : {1u, 2u, 3u, 7u, 1000u, 102399u, 102400u, 102401u, 500000u}) {
    FillDivisionTable(table.data(), area);
    for (int32_t v = -kDivisionTableBias; v < kDivisionTableBias; ++v) {
      // Both sides are cut to 16 bits, so large quotients are expected to wrap: with area 1, 40000
      // is stored as -25536.
      ASSERT_EQ(static_cast<int16_t>(table[v + kDivisionTableBias]),
                static_cast<int16_t>(v / static_cast<int64_t>(area)))
          << area << " " << v;
    }
  }
  std::fill(table.begin(), table.end(), 9);
  FillDivisionTable(table.data(), 0);  // no area: untouched
  EXPECT_EQ(table[0], 9);
}

TEST_F(DivisionTablesTest, UnknownPatternTypeLeavesTablesAlone) {
  BuildDiscKernels(8);
  Poison();
  // Set directly to a value past the three types used above; the poison must then survive the
  // call.
  gSession.pattern.patternType = 3;
  BuildPatternDivisionTables();
  EXPECT_EQ(DivisionTables[0][0], 0x5a5a);
}

}  // namespace
}  // namespace dmfoq
