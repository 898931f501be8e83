// Refocused image at working size: per pixel, the two pyramid levels that
// bracket the pixel's blur diameter, blended by the diameter.
//
//   i = distance[p] + 30; in a dark scene, a pixel behind the focus plane
//   whose own record blurs (lowerLevel != 0) takes HighlightPlane[p] + 30
//   instead (its own distance when no HighlightPlane exists);
//   r = DistanceBlendTable[min(i, 1023)];
//   X = plain family in front of the focus plane, extended family at or behind
//   it; B = box family;
//   normal mode: L = ContrastClampTable[(100 + k) * X[level][p] - k * B[level][p]]
//   speed mode:  L = X[level][p]
//   out[p] = (Llo * lowerWeight + Lhi * upperWeight) / intervalWidth (table;
//   on a zero-width interval the weights are 0 and 1 and the table is the
//   identity: out[p] = Lhi)
// The records bracket every diameter in front of the focus plane in speed
// mode within plain levels 0 .. n/2, the ones speed-mode preprocessing
// renders (compose/blend_tables.h).
//
// Also written: the level map (the level whose diameter is nearer to the
// pixel's, ties to the lower one, never the top level) and, when wanted, the
// in-focus mask (255 where the diameter is 0, else 0).
#ifndef DMFOQ_COMPOSE_COMPOSE_REFOCUS_H_
#define DMFOQ_COMPOSE_COMPOSE_REFOCUS_H_

#include <cstdint>

#include "render/level_storage.h"

namespace dmfoq {

// What the composition reads besides its arguments: the pyramid, the dark-scene
// distance plane and the session values of the lens and the levels.
struct ComposeContext {
  const LevelPyramidTables* pyramid = nullptr;
  const uint16_t* highlightPlane = nullptr;
  uint16_t sceneClass = 0;
  uint8_t levelCount = 0;
  const uint32_t* levelRadius = nullptr;
  float focalConstant = 20.0f;
  float virtualAperture = 1.8f;
  float pixelScale = 0.0f;
};

// The context of the current session (LevelPyramid, HighlightPlane,
// LevelCount, LevelRadius and gSession).
ComposeContext SessionComposeContext();

// Normal mode: OpenMP loop over rows (dynamic, chunk 1).
void ComposeRefocus(uint8_t* out444, const uint16_t* distance, int32_t w, int32_t h, uint16_t sw,
                    uint16_t sh, uint8_t strength, uint16_t focusX, uint16_t focusY,
                    int16_t correctionLimit, uint16_t focusDistanceOverride, uint8_t* levelMap,
                    uint16_t maxDistance, uint16_t minDistance, uint8_t* inFocusMask,
                    uint8_t wantMask);

// Speed mode: three worker threads and the caller on a shared row counter;
// plain and extended families only. maxDistance, minDistance and
// correctionLimit have no effect.
void ComposeRefocusFast(uint8_t* out444, const uint16_t* distance, int32_t w, int32_t h,
                        uint16_t sw, uint16_t sh, uint8_t strength, uint16_t focusX,
                        uint16_t focusY, int16_t correctionLimit, uint16_t focusDistanceOverride,
                        uint8_t* levelMap, uint16_t maxDistance, uint16_t minDistance,
                        uint8_t* inFocusMask, uint8_t wantMask);

// Both of the above on an explicit context.
void ComposeRefocusWith(const ComposeContext& ctx, bool speedMode, uint8_t* out444,
                        const uint16_t* distance, int32_t w, int32_t h, uint16_t sw, uint16_t sh,
                        uint8_t strength, uint16_t focusX, uint16_t focusY,
                        int16_t correctionLimit, uint16_t focusDistanceOverride,
                        uint8_t* levelMap, uint16_t maxDistance, uint16_t minDistance,
                        uint8_t* inFocusMask, uint8_t wantMask);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_COMPOSE_REFOCUS_H_
