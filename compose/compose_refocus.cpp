/*
 * Turns a distance map and the level pyramid into the refocused image, the level map and the
 * optional in-focus mask. ComposeRefocusWith settles the focus distance, builds the blend tables,
 * gathers all pointers in one argument record and starts the row loop. Normal mode runs it under
 * OpenMP with the box correction, speed mode on threads that draw rows from a shared counter. Both
 * end in ComposeRow, which writes only the pixels of its own row, so rows may finish in any order
 * without locks.
 */
#include "compose/compose_refocus.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "api/session_state.h"
#include "compose/blend_tables.h"
#include "compose/focus_distance.h"
#include "prep/joining_thread.h"
#include "render/level_kernels.h"

namespace dmfoq {

namespace {

// Shared read-only state of one pixel pass. The same record is handed to
// every worker of the speed-mode pass.
struct ComposeRowsArgs {
  // Set in speed mode only; the OpenMP loops hand out rows themselves and leave it null.
  std::atomic<int32_t>* rowCounter = nullptr;
  int32_t height = 0;
  int32_t width = 0;
  const uint16_t* distance = nullptr;
  bool darkScene = false;
  const uint16_t* highlightPlane = nullptr;
  const DistanceBlendRecord* table = nullptr;
  uint16_t focusIndex = 0;
  uint8_t levelCount = 0;
  uint8_t* inFocusMask = nullptr;
  const uint8_t* intervalTableOfStep[kBlendSteps] = {};  // division table of each record
  const uint8_t* contrastClamp = nullptr;                // at index 0 (normal mode)
  uint8_t* levelMap = nullptr;
  uint8_t* outPlane[3] = {};
  const uint8_t* const* box[3] = {};
  const uint8_t* const* plain[3] = {};
  const uint8_t* const* extended[3] = {};
};

// The upper level wins only with a strictly larger weight and when it is not the top level. With
// weights 3 and 5 and upperLevel 4, a levelCount of 6 gives 4, but a levelCount of 5 falls back to
// lowerLevel.
inline uint8_t LevelOfRecord(const DistanceBlendRecord& r, uint8_t levelCount) {
  if (r.upperWeight > r.lowerWeight && r.upperLevel + 1 < levelCount)
    return static_cast<uint8_t>(r.upperLevel);
  return static_cast<uint8_t>(r.lowerLevel);
}

// One row. Everything the pixel loop reads is copied into locals first: the
// u8 stores of the loop could alias any memory reached through the argument
// record and would force every pointer to be reloaded per pixel.
template <bool kSpeed, bool kMask>
void ComposeRow(const ComposeRowsArgs& a, int32_t y) {
  const size_t w = static_cast<size_t>(a.width);
  const size_t row = static_cast<size_t>(y) * w;
  const uint16_t* const distance = a.distance;
  const uint16_t* const highlight = a.darkScene ? a.highlightPlane : nullptr;
  const bool dark = a.darkScene;
  const DistanceBlendRecord* const table = a.table;
  const uint32_t focusIndex = a.focusIndex;
  const uint8_t levelCount = a.levelCount;
  const uint8_t* const clamp = a.contrastClamp;
  uint8_t* const mask = a.inFocusMask;
  uint8_t* const levelMap = a.levelMap;
  uint8_t* const out[3] = {a.outPlane[0], a.outPlane[1], a.outPlane[2]};
  // Entries of planes from this bound up stay uninitialised, so the blend records must name only
  // levels below it.
  const int levels = std::min<int>(levelCount, kPyramidSlots);
  // [family][plane][level]: 0 plain (in front), 1 extended (at or behind), 2 box.
  const uint8_t* planes[3][3][kPyramidSlots];
  for (int c = 0; c < 3; ++c)
    for (int l = 0; l < levels; ++l) {
      planes[0][c][l] = a.plain[c][l];
      planes[1][c][l] = a.extended[c][l];
      // Speed mode never reads the box family, so its pointers are not even fetched.
      planes[2][c][l] = kSpeed ? nullptr : a.box[c][l];
    }

  for (size_t x = 0; x < w; ++x) {
    const size_t p = row + x;
    uint32_t i = static_cast<uint16_t>(distance[p] + kStepOffset);
    // Dark scene: a pixel behind the focus plane whose own record blurs takes
    // the highlight plane's distance. Without a highlight plane (a dark class
    // set after a capture of another class) it keeps its own distance.
    if (dark && highlight != nullptr && i > focusIndex &&
        table[std::min<uint32_t>(i, 1023)].lowerLevel != 0)
      i = static_cast<uint16_t>(highlight[p] + kStepOffset);
    // The focus test above uses the unclamped i, the lookup the clamped one: distance 500 reads
    // record 530, distance 1000 gives 1030 and reads record 1023.
    const uint32_t e = std::min<uint32_t>(i, 1023);
    const DistanceBlendRecord r = table[e];
    if (kMask) mask[p] = r.diameter == 0 ? 255 : 0;
    levelMap[p] = LevelOfRecord(r, levelCount);
    // Chosen after the highlight replacement, so a dark-scene pixel whose new distance lies in
    // front of the focus plane takes the plain family.
    const int f = e < focusIndex ? 0 : 1;
    const uint8_t* const div = a.intervalTableOfStep[e];
    const uint32_t lo = r.lowerLevel, hi = r.upperLevel;
    const uint32_t lw = r.lowerWeight, uw = r.upperWeight;
    const int32_t k = r.boxCorrection;
    for (int c = 0; c < 3; ++c) {
      uint32_t vlo = planes[f][c][lo][p], vhi = planes[f][c][hi][p];
      if (!kSpeed) {
        // The index equals 100 * v + k * (v - box), so where the sample equals its box mean, k has
        // no effect. With k = 20, v = 120 and box = 100 it is 12400, the entry for 124 in
        // hundredths. It can be negative: v = 0 and box = 100 give -2000.
        vlo = clamp[(100 + k) * static_cast<int32_t>(vlo) -
                    k * static_cast<int32_t>(planes[2][c][lo][p])];
        vhi = clamp[(100 + k) * static_cast<int32_t>(vhi) -
                    k * static_cast<int32_t>(planes[2][c][hi][p])];
      }
      // With an interval of width 8, weights 3 and 5 and samples 100 and 180, the sum is 300 + 900
      // = 1200 and the table yields 150.
      out[c][p] = div[vlo * lw + vhi * uw];
    }
  }
}

// The mask choice is a template argument, so the pixel loop carries no run-time test for it;
// inFocusMask is not touched by the variants without a mask.
void ComposeRefocusRowsWithMaskOmp(const ComposeRowsArgs& a) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = 0; y < a.height; ++y) ComposeRow<false, true>(a, y);
}

void ComposeRefocusRowsOmp(const ComposeRowsArgs& a) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = 0; y < a.height; ++y) ComposeRow<false, false>(a, y);
}

// fetch_add gives each row to exactly one thread. Every worker leaves on its first value at or
// past height, so the counter ends above height and must start from 0 for each pass.
void ComposeRefocusFastRowsWithMaskWorker(const ComposeRowsArgs& a) {
  for (int32_t y; (y = a.rowCounter->fetch_add(1)) < a.height;) ComposeRow<true, true>(a, y);
}

void ComposeRefocusFastRowsWorker(const ComposeRowsArgs& a) {
  for (int32_t y; (y = a.rowCounter->fetch_add(1)) < a.height;) ComposeRow<true, false>(a, y);
}

// Takes a pointer so that both speed variants fit the one function-pointer type used in
// ComposeRefocusWith.
void ComposeRefocusFastRowsWithMaskTask(const ComposeRowsArgs* a) {
  ComposeRefocusFastRowsWithMaskWorker(*a);
}

void ComposeRefocusFastRowsTask(const ComposeRowsArgs* a) { ComposeRefocusFastRowsWorker(*a); }


}  // namespace

// The scalars are copied here, but the planes and radii are only pointed to: they must stay in
// place and unchanged until the composition returns.
ComposeContext SessionComposeContext() {
  ComposeContext c;
  c.pyramid = &LevelPyramid;
  c.highlightPlane = HighlightPlane;
  c.sceneClass = gSession.SceneClass;
  c.levelCount = LevelCount;
  c.levelRadius = LevelRadius;
  c.focalConstant = gSession.FocalConstant;
  c.virtualAperture = gSession.VirtualAperture;
  c.pixelScale = gSession.PixelScale;
  return c;
}

// distance and levelMap hold w * h entries and out444 holds 3 * w * h bytes. levelMap is written
// in every mode; inFocusMask is used only when wantMask is nonzero.
void ComposeRefocusWith(const ComposeContext& ctx, bool speedMode, uint8_t* out444,
                        const uint16_t* distance, int32_t w, int32_t h, uint16_t sw, uint16_t sh,
                        uint8_t strength, uint16_t focusX, uint16_t focusY,
                        int16_t correctionLimit, uint16_t focusDistanceOverride,
                        uint8_t* levelMap, uint16_t maxDistance, uint16_t minDistance,
                        uint8_t* inFocusMask, uint8_t wantMask) {
  if (w <= 0 || h <= 0) return;
  const uint16_t workMin = static_cast<uint16_t>(std::min(w, h));
  const uint16_t smallMin = std::min(sw, sh);
  // An override of 0 means none was given. The searched value is at most 1023, so the narrowing
  // loses nothing; it is 0 when the window holds no nonzero distance.
  const uint16_t fd =
      focusDistanceOverride != 0
          ? focusDistanceOverride
          : static_cast<uint16_t>(
                FindWindowHistogramMode(distance, w, h, focusX, focusY, workMin, smallMin));

  BlendTableParams bp;
  bp.focusDistance = fd;
  bp.correctionLimit = correctionLimit;
  bp.strength = strength;
  bp.workWidth = w;
  bp.workHeight = h;
  bp.smallWidth = sw;
  bp.smallHeight = sh;
  bp.maxDistance = maxDistance;
  bp.minDistance = minDistance;
  bp.speedMode = speedMode;
  bp.levelCount = ctx.levelCount;
  bp.levelRadius = ctx.levelRadius;
  bp.focalConstant = ctx.focalConstant;
  bp.virtualAperture = ctx.virtualAperture;
  bp.pixelScale = ctx.pixelScale;
  // Owns the storage that the argument record points into, so it has to outlive the row loops.
  ComposeTables tables;
  BuildDistanceBlendTable(bp, &tables);

  ComposeRowsArgs a;
  a.height = h;
  a.width = w;
  a.distance = distance;
  a.darkScene = ctx.sceneClass == kSceneDark;
  a.highlightPlane = ctx.highlightPlane;
  a.table = tables.DistanceBlendTable.data();
  a.focusIndex = tables.focusIndex;
  a.levelCount = tables.levelCount;
  a.inFocusMask = inFocusMask;
  // Resolves the division table of each record once, leaving the pixel loop a single lookup by
  // step.
  for (int j = 0; j < kBlendSteps; ++j)
    a.intervalTableOfStep[j] =
        tables.IntervalTable(tables.IntervalTableFor(tables.DistanceBlendTable[j].intervalWidth));
  a.levelMap = levelMap;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The three output planes lie back to back: for a 4 x 2 image they start at bytes 0, 8 and 16.
  for (int c = 0; c < 3; ++c) a.outPlane[c] = out444 + c * n;
  const LevelFamily* fams[3] = {&ctx.pyramid->box, &ctx.pyramid->plain, &ctx.pyramid->extended};
  // The order must match fams, since the loop below pairs the two arrays by position.
  const uint8_t* const* (*dst[3])[3] = {&a.box, &a.plain, &a.extended};
  for (int f = 0; f < 3; ++f) {
    (*dst[f])[0] = fams[f]->y;
    (*dst[f])[1] = fams[f]->cb;
    (*dst[f])[2] = fams[f]->cr;
  }

  if (!speedMode) {
    // Moves the pointer to the entry for index 0, so that the negative indices of ComposeRow reach
    // the entries before it.
    a.contrastClamp = tables.ContrastClampTable.data() + tables.contrastOrigin;
    if (wantMask)
      ComposeRefocusRowsWithMaskOmp(a);
    else
      ComposeRefocusRowsOmp(a);
    return;
  }

  // The counter, like the argument record, lives on this stack frame, so every worker must be
  // joined before the function returns.
  std::atomic<int32_t> counter{0};
  a.rowCounter = &counter;
  void (*task)(const ComposeRowsArgs*) =
      wantMask ? ComposeRefocusFastRowsWithMaskTask : ComposeRefocusFastRowsTask;
  {
    JoiningThread t1(task, &a), t2(task, &a), t3(task, &a);
    // The caller works as the fourth thread and returns from here once no row is left to take; the
    // others may still be finishing theirs.
    task(&a);
    t1.Join();
    t2.Join();
    t3.Join();
  }
}

void ComposeRefocus(uint8_t* out444, const uint16_t* distance, int32_t w, int32_t h, uint16_t sw,
                    uint16_t sh, uint8_t strength, uint16_t focusX, uint16_t focusY,
                    int16_t correctionLimit, uint16_t focusDistanceOverride, uint8_t* levelMap,
                    uint16_t maxDistance, uint16_t minDistance, uint8_t* inFocusMask,
                    uint8_t wantMask) {
  // The session is read once per call, so all rows work from the same lens and level values.
  ComposeRefocusWith(SessionComposeContext(), false, out444, distance, w, h, sw, sh, strength,
                     focusX, focusY, correctionLimit, focusDistanceOverride, levelMap,
                     maxDistance, minDistance, inFocusMask, wantMask);
}

void ComposeRefocusFast(uint8_t* out444, const uint16_t* distance, int32_t w, int32_t h,
                        uint16_t sw, uint16_t sh, uint8_t strength, uint16_t focusX,
                        uint16_t focusY, int16_t correctionLimit, uint16_t focusDistanceOverride,
                        uint8_t* levelMap, uint16_t maxDistance, uint16_t minDistance,
                        uint8_t* inFocusMask, uint8_t wantMask) {
  ComposeRefocusWith(SessionComposeContext(), true, out444, distance, w, h, sw, sh, strength,
                     focusX, focusY, correctionLimit, focusDistanceOverride, levelMap,
                     maxDistance, minDistance, inFocusMask, wantMask);
}

}  // namespace dmfoq
