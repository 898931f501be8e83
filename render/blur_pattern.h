// Pattern bokeh blur of one level (heart, five-point star, six-point star).
//
// The twin of BlurLevelDisc with the selected shape as the window: window row
// dy (-r .. r, r the level radius) takes the spans of row r - dy of the
// level's span list, so the window is the kernel turned upside down; a bright
// point therefore paints the kernel upright, mirrored left to right.
// Interior pixels (K <= x <= w - K, K <= y <= h - K, K = 2r + 1) take their
// chroma quotient from the level's division table (the kernel's pixel
// count); luma always divides by the in-image window count.
#ifndef DMFOQ_RENDER_BLUR_PATTERN_H_
#define DMFOQ_RENDER_BLUR_PATTERN_H_

#include <cstdint>

#include "render/blur_window.h"

namespace dmfoq {

// Same arguments and outputs as BlurLevelDisc; level 1 .. 4.
void BlurLevelPattern(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr, uint8_t* outY,
                      uint8_t* outCb, uint8_t* outCr, const uint16_t* lumaWeight,
                      const uint16_t* chromaGain, const uint8_t* mask, int32_t w, int32_t h,
                      int32_t level);

// The same result with a window summed in full at the start of every row and
// moved along the row two columns per span: the reference form.
void BlurLevelPatternSliding(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                             uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                             const uint16_t* lumaWeight, const uint16_t* chromaGain,
                             const uint8_t* mask, int32_t w, int32_t h, int32_t level);

// The window of the level as row segments (empty spans dropped).
WindowShape PatternWindowShape(int32_t level, int32_t w, int32_t h);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_BLUR_PATTERN_H_
