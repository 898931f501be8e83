// Chroma division tables: one per blur level, indexed by a signed window sum
// v + 102400 (-102400 <= v < 102400), holding v / area truncated toward zero
// as 16-bit two's complement. They replace the two chroma divisions of every
// interior pixel of the level blurs.
#include "render/division_tables.h"

#include <algorithm>
#include <cstring>

#include "render/edge_offsets.h"
#include "render/level_kernels.h"

namespace dmfoq {

uint16_t DivisionTables[kDivisionTableLevels][kDivisionTableSize];

namespace {

// Levels 1 .. this have an area value and a table.
int32_t LevelsWithTables() {
  return std::min(static_cast<int32_t>(LevelCount) - 1, kDivisionAreaLevels);
}

}  // namespace

void FillDivisionTable(uint16_t* table, uint32_t area) {
  if (area == 0) return;
  const int32_t a = static_cast<int32_t>(std::min<uint32_t>(area, kDivisionTableBias + 1));
  // (Areas beyond the range give 0 everywhere, as 102401 does.)
  // The quotient is constant on runs: v in [qa - a + 1, qa] for q < 0,
  // [-a + 1, a - 1] for q = 0 and [qa, qa + a - 1] for q > 0.
  for (int32_t v = -kDivisionTableBias; v < kDivisionTableBias;) {
    const int32_t q = v / a;
    const int32_t last = q < 0 ? q * a : q * a + a - 1;
    const int32_t end = std::min(last, kDivisionTableBias - 1);
    std::fill(table + v + kDivisionTableBias, table + end + 1 + kDivisionTableBias,
              static_cast<uint16_t>(q));
    v = end + 1;
  }
}

// The area of a level is its own kernel's pixel count, not a fixed list:
// a maximum blur or step other than the usual gives other radii, whose
// interior means must still divide by the pixels they sum.
void BuildDiscDivisionTables() {
  std::memset(&EdgeOffsetLists, 0, sizeof(EdgeOffsetLists));
  for (int32_t level = 1; level <= LevelsWithTables(); ++level) {
    FillDivisionTable(DivisionTables[level - 1], DiscKernelPixelCount(level));
    BuildDiscEdgeOffsets(static_cast<uint32_t>(level));
  }
}

void BuildPatternDivisionTables() {
  for (int32_t level = 1; level <= LevelsWithTables(); ++level) {
    FillDivisionTable(DivisionTables[level - 1], PatternKernelPixelCount(level));
  }
}

}  // namespace dmfoq
