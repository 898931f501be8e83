// Pixels that a disc window gains and loses when its centre moves one pixel
// to the right, per level 1 .. 4.
//
//   EdgeOffsetLists.enter[L - 1][i]  (dx, dy, 0): gained pixel, relative to the
//                                    new centre; one per disc row, dy ascending.
//   EdgeOffsetLists.leave[L - 1][i]  (dx, dy, width): lost pixel; width = dx of
//                                    the enter entry of the same index minus dx.
//   enterCount[L - 1], leaveCount[L - 1]  entries in use (2r + 1 for a disc).
// At most kEdgeOffsetCapacity entries per list (radius 31).
// EdgeListMutex guards the lists while the level renderers run.
#ifndef DMFOQ_RENDER_EDGE_OFFSETS_H_
#define DMFOQ_RENDER_EDGE_OFFSETS_H_

#include <cstdint>
#include <mutex>

#include "render/level_kernels.h"

namespace dmfoq {

constexpr int kEdgeOffsetLevels = 4;
constexpr int kEdgeOffsetCapacity = 64;
static_assert(kMaxLevelCount - 1 <= kEdgeOffsetLevels, "edge-offset lists for every level");
static_assert(2 * kMaxLevelRadius + 1 <= kEdgeOffsetCapacity, "one entry per row of every disc");

struct EdgeOffset {
  int8_t dx;
  int8_t dy;
  uint8_t third;  // 0 in enter lists; row width in leave lists
};

struct EdgeOffsetTables {
  EdgeOffset enter[kEdgeOffsetLevels][kEdgeOffsetCapacity];
  EdgeOffset leave[kEdgeOffsetLevels][kEdgeOffsetCapacity];
  uint32_t enterCount[kEdgeOffsetLevels];
  uint32_t leaveCount[kEdgeOffsetLevels];
};

extern EdgeOffsetTables EdgeOffsetLists;
extern std::mutex EdgeListMutex;

// Appends level `level`'s entries (from its disc edge-step lists) after the
// level's current counts, sorts both lists by dy and fills the leave widths.
// The caller zeroes the two counts first. Levels outside 1 .. 4, or without
// edge-step lists, are left alone; entries beyond the capacity are dropped.
void BuildDiscEdgeOffsets(uint32_t level);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_EDGE_OFFSETS_H_
