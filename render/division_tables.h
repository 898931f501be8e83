// Chroma division tables of the blur levels.
//
//   DivisionTables[L - 1][v + kDivisionTableBias] = v / area(L), truncated
//   toward zero, stored as u16 two's complement (read as int16_t), for
//   -102400 <= v < 102400 and levels L = 1 .. 4 (row 4 is spare storage).
//   area(L) is the pixel count of the level's own kernel (disc or selected
//   pattern), whatever its radius. For the radii 2, 4, 6, 8 of every capture
//   these are the counts below:
//   DiscKernelAreas[L - 1]     pixel count of the disc of level L (radii 2,4,6,8).
//   PatternKernelAreas[t][L-1] pixel count of pattern t's kernel of level L.
#ifndef DMFOQ_RENDER_DIVISION_TABLES_H_
#define DMFOQ_RENDER_DIVISION_TABLES_H_

#include <cstdint>

#include "render/level_kernels.h"

namespace dmfoq {

constexpr int kDivisionTableLevels = 5;
constexpr int kDivisionAreaLevels = 4;  // levels that have a table, 1 .. 4
static_assert(kMaxLevelCount - 1 <= kDivisionAreaLevels, "a division table for every level");
constexpr int32_t kDivisionTableBias = 102400;
constexpr int32_t kDivisionTableSize = 204800;

constexpr uint32_t DiscKernelAreas[kDivisionAreaLevels] = {21, 69, 137, 225};
constexpr uint32_t PatternKernelAreas[3][kDivisionAreaLevels] = {
    {18, 56, 123, 205},  // heart
    {9, 31, 58, 89},     // five-point star
    {15, 47, 93, 155},   // six-point star
};

extern uint16_t DivisionTables[kDivisionTableLevels][kDivisionTableSize];

// Clears the edge-offset lists, fills the division tables of levels
// 1 .. min(LevelCount - 1, 4) with the pixel counts of their discs and builds
// those levels' edge-offset lists.
void BuildDiscDivisionTables();

// Fills the division tables of levels 1 .. min(LevelCount - 1, 4) with the
// pixel counts of their pattern kernels; a level without a span list (no
// shape selected) leaves its table as it is.
void BuildPatternDivisionTables();

// Fills one table with v / area for every v of its range. area 0 does nothing.
void FillDivisionTable(uint16_t* table, uint32_t area);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_DIVISION_TABLES_H_
