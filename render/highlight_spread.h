// Dark-scene highlight spreading.
//
// In a dark scene a point light in front of a far background should bloom
// with the blur of the distance behind it. HighlightPlane (working size) is
// the distance map with the top-level kernel around every highlight raised to
// the farther distance found next to it, then smoothed and enlarged:
//   1. A(x, y) = mean (truncated) of the distances >= d(x, y) in the
//      (T + 1) x (T + 1) window with top-left corner (x, y), T = LevelCount - 2,
//      for masked pixels with T <= x < w - T and T <= y < h - T; else 0.
//   2. S = distance map; every masked pixel with A != 0 raises S to A over the
//      top level's kernel placed on it (span list rows top to bottom, or the
//      disc's column runs), clipped to the image.
//   3. S smoothed with the level-1 Gaussian, enlarged into HighlightPlane.
#ifndef DMFOQ_RENDER_HIGHLIGHT_SPREAD_H_
#define DMFOQ_RENDER_HIGHLIGHT_SPREAD_H_

#include <cstdint>

namespace dmfoq {

// mask and distance: w x h analysis size. HighlightPlane is allocated
// (workW x workH) when null.
void SpreadHighlightsPattern(const uint8_t* mask, int32_t workW, uint32_t workH, uint32_t w,
                             uint16_t h, const uint16_t* distance);
void SpreadHighlightsDisc(const uint8_t* mask, int32_t workW, uint32_t workH, uint32_t w,
                          uint16_t h, const uint16_t* distance);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_HIGHLIGHT_SPREAD_H_
