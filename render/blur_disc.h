// Disc bokeh blur of one level at the analysis size.
//
// Each output pixel is the mean of the weighted samples (see blur_window.h)
// inside the disc of the level's radius around it, clipped to the image.
// The disc comes from the level's edge-offset lists, which the call rebuilds
// and copies under EdgeListMutex: one (enter, leave) pair per disc row, enter
// dx = hw(dy), leave dx = -hw(dy) - 1, leave width = 2 hw(dy) + 1.
// Interior pixels (x >= m, m <= y <= h - m, x <= w - m, m the radius plus
// one) divide by the disc's pixel count (21, 69, 137, 225 for radii 2, 4, 6,
// 8), the others by their in-image pixel count.
#ifndef DMFOQ_RENDER_BLUR_DISC_H_
#define DMFOQ_RENDER_BLUR_DISC_H_

#include <cstdint>

#include "render/blur_window.h"
#include "render/division_tables.h"
#include "render/edge_offsets.h"

namespace dmfoq {

// Blurs level `level` (1 .. 4). yLin is linear luma (0 .. 4080); lumaWeight
// and chromaGain (read as signed) weigh the highlight pixels (mask != 0).
// All planes w x h, stride w; outputs written in full.
void BlurLevelDisc(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr, uint8_t* outY,
                   uint8_t* outCb, uint8_t* outCr, const uint16_t* lumaWeight,
                   const uint16_t* chromaGain, const uint8_t* mask, int32_t w, int32_t h,
                   int32_t level);

// The same result by a window that slides one pixel at a time (full sum at
// the first pixel, row starts moved down by whole run segments, then one
// entering and one leaving pixel per disc row). The reference form of
// BlurLevelDisc.
void BlurLevelDiscSliding(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                          uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                          const uint16_t* lumaWeight, const uint16_t* chromaGain,
                          const uint8_t* mask, int32_t w, int32_t h, int32_t level);

// Zeroes the level's edge-offset counts, rebuilds its lists and copies all
// lists into *out, as one critical section under EdgeListMutex.
void CopyDiscEdgeOffsets(int32_t level, EdgeOffsetTables* out);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_BLUR_DISC_H_
