// Blur levels and their kernel tables.
//
// Level 0 is the sharp image; levels 1 .. LevelCount-1 are ever stronger
// bokeh blurs. Per-level tables are indexed by level - 1 (entry i describes
// level i + 1); entries 0 .. LevelCount-2 are valid, the rest are null / 0.
//
//   LevelCount          n, levels including level 0; 1 .. kMaxLevelCount once
//                       a builder has run (0 at start-up).
//   LevelRadius[i]      blur radius of level i + 1, analysis-size pixels,
//                       at most kMaxLevelRadius.
//   LevelGaussians[i]   Gaussian of level i + 1: 2r + 1 u16 taps, Q10
//                       (sum a little under 1024), tap j weights offset j - r.
//   DiscRunTables[i]    disc of level i + 1 as column runs, increasing x0,
//                       covering columns -r .. r once (disc kernels only).
//   DiscRunCount[i]     number of runs of DiscRunTables[i].
//   DiscLeftEdgeSteps[i], DiscRightEdgeSteps[i]
//                       edge steps of the disc's left and right halves,
//                       DiscEdgeStepCount[i] entries each.
//   PatternSpanLists[i] pattern kernel of level i + 1 (pattern kernels only):
//                       d x d u16 entries, d = 2r + 1; row k describes kernel
//                       row k - r: entry 0 = number of values that follow
//                       (2 x spans), then first/last column of each span
//                       (inclusive, relative to the centre, two's complement),
//                       the rest of the row 255.
//
// Every per-level buffer is one malloc block; ReleaseLevelResources frees
// them. LevelCount and LevelRadius survive the release.
#ifndef DMFOQ_RENDER_LEVEL_KERNELS_H_
#define DMFOQ_RENDER_LEVEL_KERNELS_H_

#include <cstdint>

namespace dmfoq {

// The builders give at most four blurred levels (the division tables, the
// edge-offset lists and the box family are made for four), and no radius
// beyond 31 (the widest disc an edge-offset list holds): a larger maximum
// blur or a smaller step keeps the first four radii of its series, and
// levels whose radius would exceed 31 are not made. The per-level pointer
// tables keep room for 32.
constexpr int kMaxLevelCount = 5;
constexpr int kMaxLevelRadius = 31;
constexpr int kLevelTableSize = 32;

struct DiscRun {
  int16_t x0;      // first column of the run, relative to the kernel centre
  int16_t hh;      // half height: the run covers rows -hh .. +hh
  int16_t len;     // number of columns
  int16_t height;  // 2 hh + 1
};

struct DiscEdgeStep {
  int16_t column;       // left half: column just left of a run; right half: last column of a run
  uint16_t halfHeight;  // half height of that run
  int16_t step;         // growth (left) or fall (right) of the half height there
};

extern uint8_t LevelCount;
extern uint32_t LevelRadius[kLevelTableSize];
extern uint16_t* LevelGaussians[kLevelTableSize];
extern DiscRun* DiscRunTables[kLevelTableSize];
extern uint32_t DiscRunCount[kLevelTableSize];
extern DiscEdgeStep* DiscLeftEdgeSteps[kLevelTableSize];
extern DiscEdgeStep* DiscRightEdgeSteps[kLevelTableSize];
extern uint16_t DiscEdgeStepCount[kLevelTableSize];
extern uint16_t* PatternSpanLists[kLevelTableSize];

// Sets LevelCount and LevelRadius from maxBlur (limited to 0 .. 255) and
// gSession.LevelStep: radius of level i + 1 = (i + 1) step + maxBlur mod step
// for the levels i + 1 <= min(maxBlur / step, 4) whose radius is at most 31.
// Then builds the Gaussians, disc runs and edge-step lists of every level.
void BuildDiscKernels(int32_t maxBlur);

// Sets LevelCount and LevelRadius and builds the Gaussians and the span
// lists of the pattern in gSession.pattern. No disc tables.
void BuildPatternKernels(int32_t maxBlur);

// Span list (d x d entries) of a kernel of side d from a maskW x maskH mask
// (0 inside, 255 outside; inside after resizing means < 128). A mask of size
// d x d is used as it is, otherwise it is resized to d x d first.
void BuildPatternSpanTable(const uint8_t* mask, int32_t maskW, int32_t maskH, int32_t d,
                           uint16_t* out);

// Pixel count of the kernel of level `level` (1-based): the disc's from its
// column runs, the pattern's from its span list (spans read as the pattern
// blur reads them). 0 when the level has no such table.
uint32_t DiscKernelPixelCount(int32_t level);
uint32_t PatternKernelPixelCount(int32_t level);

// The 2r + 1 taps of the Q10 Gaussian of radius r (sigma = r / 3, single
// precision, truncated). r = 0 gives one tap of 0.
void BuildGaussianTaps(int32_t r, uint16_t* out);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_LEVEL_KERNELS_H_
