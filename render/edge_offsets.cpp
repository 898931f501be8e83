// Entering and leaving pixels of a disc window moving one pixel right,
// derived from the disc's edge steps: the right-half steps give the pixels
// gained (the columns where the half height falls, and the last column), the
// left-half steps the pixels lost (the column before the first, and the
// columns just left of each run where the half height grows). Both lists are
// then ordered by row, one entry per row, and each leave entry learns its
// row's width.
#include "render/edge_offsets.h"

#include <algorithm>

#include "render/level_kernels.h"

namespace dmfoq {

EdgeOffsetTables EdgeOffsetLists = {};
std::mutex EdgeListMutex;

namespace {

// Offsets are stored as signed bytes; a list holds 2r + 1 entries.
constexpr uint32_t kMaxEdgeRadius = (kEdgeOffsetCapacity - 1) / 2;  // 31

struct Appender {
  EdgeOffset* list;
  uint32_t* count;
  void Add(int32_t dx, int32_t dy) {
    if (*count >= static_cast<uint32_t>(kEdgeOffsetCapacity)) return;
    list[(*count)++] = EdgeOffset{static_cast<int8_t>(dx), static_cast<int8_t>(dy), 0};
  }
  // The step's pixels at the top and bottom of its column, pair by pair.
  void AddStepPairs(const DiscEdgeStep& e) {
    for (int32_t j = 0; j < e.step; ++j) {
      Add(e.column, j - e.halfHeight);
      Add(e.column, e.halfHeight - j);
    }
  }
  void AddColumn(const DiscEdgeStep& e) {
    for (int32_t dy = -static_cast<int32_t>(e.halfHeight); dy <= e.halfHeight; ++dy) {
      Add(e.column, dy);
    }
  }
};

void SortByRow(EdgeOffset* list, uint32_t count) {
  std::stable_sort(list, list + count,
                   [](const EdgeOffset& a, const EdgeOffset& b) { return a.dy < b.dy; });
}

}  // namespace

void BuildDiscEdgeOffsets(uint32_t level) {
  if (level < 1 || level > static_cast<uint32_t>(kEdgeOffsetLevels)) return;
  const uint32_t i = level - 1;
  const DiscEdgeStep* left = DiscLeftEdgeSteps[i];
  const DiscEdgeStep* right = DiscRightEdgeSteps[i];
  const uint32_t c = DiscEdgeStepCount[i];
  if (left == nullptr || right == nullptr || c == 0 || LevelRadius[i] > kMaxEdgeRadius) return;

  uint32_t& enterCount = EdgeOffsetLists.enterCount[i];
  uint32_t& leaveCount = EdgeOffsetLists.leaveCount[i];
  enterCount = std::min(enterCount, static_cast<uint32_t>(kEdgeOffsetCapacity));
  leaveCount = std::min(leaveCount, static_cast<uint32_t>(kEdgeOffsetCapacity));
  EdgeOffset* enter = EdgeOffsetLists.enter[i];
  EdgeOffset* leave = EdgeOffsetLists.leave[i];

  Appender in{enter, &enterCount};
  for (uint32_t k = 0; k + 1 < c; ++k) in.AddStepPairs(right[k]);
  in.AddColumn(right[c - 1]);

  Appender out{leave, &leaveCount};
  out.AddColumn(left[0]);
  for (uint32_t k = 1; k < c; ++k) out.AddStepPairs(left[k]);

  SortByRow(enter, enterCount);
  SortByRow(leave, leaveCount);
  const uint32_t paired = std::min(enterCount, leaveCount);
  for (uint32_t k = 0; k < paired; ++k) {
    leave[k].third = static_cast<uint8_t>(enter[k].dx - leave[k].dx);
  }
}

}  // namespace dmfoq
