// Point-highlight analysis and per-level depth-edge dilations, at the
// analysis size (w x h, stride w).
//
//   highlight mask         u8 w x h: 255 on point highlights, 0 elsewhere.
//   HighlightCoverage[L]   L = 1 .. LevelCount-1: u16 w x h (malloc), 1 + the
//                          number of highlight pixels within Chebyshev distance
//                          LevelRadius[L - 1]. Slot 0 is never used.
//   DilatedEdgeMasks[L]    L = 1 .. LevelCount-1: u8 w x h (malloc), 255 in the
//                          (2k + 1)^2 square of every edge pixel at least k
//                          inside the borders, k = LevelRadius[L - 1] / 2.
// Both tables are released by ReleaseLevelResources.
#ifndef DMFOQ_RENDER_HIGHLIGHT_ANALYSIS_H_
#define DMFOQ_RENDER_HIGHLIGHT_ANALYSIS_H_

#include <cstdint>

#include "render/level_storage.h"

namespace dmfoq {

extern uint16_t* HighlightCoverage[kPyramidSlots];
extern uint8_t* DilatedEdgeMasks[kPyramidSlots];

// Highlight mask of luma plane y. percent is in 1/1024 of the pixels; the
// threshold never falls below 224. Outside dark scenes large bright areas
// are removed (opening with radii from the analysis/working size ratio).
void DetectPointHighlights(uint8_t* outMask, const uint8_t* y, int32_t w, uint16_t h,
                           uint16_t percent, uint16_t workW, uint16_t workH);

// Gives each masked pixel the colour of the darkest pixel above luma 100 and
// below its own in its neighbourhood (dark scenes), or a mix of both by
// BrightnessValue (middle scenes). In place.
void RecolorHighlights(uint8_t* y, uint8_t* cb, uint8_t* cr, const uint8_t* mask, uint16_t w,
                       uint16_t h);

// Builds HighlightCoverage for levels 1 .. LevelCount-1.
void CountHighlightCoverage(const uint8_t* mask, int32_t w, int32_t h);

// Builds DilatedEdgeMasks for levels 1 .. LevelCount-1.
void DilateDepthEdgeMasks(const uint8_t* edgeMask, uint32_t w, uint32_t h);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_HIGHLIGHT_ANALYSIS_H_
