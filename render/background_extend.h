// Background colour extension of one level's copy of the analysis image.
//
// Near a depth step the extended family should blur the background, not the
// foreground edge in front of it. For every pixel of the level's dilated edge
// mask that lies at least rad = LevelRadius[L - 1] / 2 inside the borders:
//   the farthest distance in its (2 rad + 1)^2 window (scanned row by row from
//   the top, left to right, starting from its own distance; only a strictly
//   larger value moves the position, so the first maximum wins),
//   s = that distance - its own,
//   s > 31: the pixel takes the far pixel's colour;
//   else:   each plane becomes ((32 - s) own + s far) / 32, truncated.
// Colours and distances are read from the analysis image and the distance
// map only, so the visiting order does not matter.
#ifndef DMFOQ_RENDER_BACKGROUND_EXTEND_H_
#define DMFOQ_RENDER_BACKGROUND_EXTEND_H_

#include <cstdint>

namespace dmfoq {

// src*: the analysis image; dst*: the level's copy of it (same size w x h).
// edgeMask: the level's dilated depth-edge mask; distance: analysis size.
void ExtendBackgroundColours(int32_t level, const uint8_t* srcY, const uint8_t* srcCb,
                             const uint8_t* srcCr, const uint16_t* distance,
                             const uint8_t* edgeMask, int32_t w, int32_t h, uint8_t* dstY,
                             uint8_t* dstCb, uint8_t* dstCr);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_BACKGROUND_EXTEND_H_
