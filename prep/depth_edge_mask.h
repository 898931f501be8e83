// Depth-edge mask of the working-size disparity map.
//
//   Gx = (t[x+1] + 2 m[x+1] + b[x+1]) - (t[x-1] + 2 m[x-1] + b[x-1])
//   Gy = (t[x-1] + 2 t[x] + t[x+1]) - (b[x-1] + 2 b[x] + b[x+1])
//   mask = 255 if |Gx| + |Gy| > threshold, else 0        (32-bit integers)
// with t, m, b the rows above, at and below the pixel. The outermost ring
// (first and last row and column) is always 0.
#ifndef DMFOQ_PREP_DEPTH_EDGE_MASK_H_
#define DMFOQ_PREP_DEPTH_EDGE_MASK_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// One interior row: writes dst[1 .. width-2]. width >= 3.
void SobelEdgeRow(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint8_t* dst,
                  int32_t width, uint32_t threshold);

// Writes every pixel of the width x height mask: the interior by the Sobel
// test, the ring 0 (so a mask reused across captures of other sizes never
// keeps stale values). Maps narrower or lower than 3 are all ring.
void BuildDepthEdgeMask(uint8_t* mask, const uint16_t* map, int32_t width, int32_t height,
                        uint16_t threshold);

// The second preprocessing thread: sizes gSession.depthEdgeMask to
// workPixels, builds it from the working-size disparity map with threshold 64,
// shrinks it into smallEdgeMask (analysis size) and builds the per-level
// dilations from that.
void BuildDepthEdgeMaskTask(size_t workPixels, const uint16_t* workDisparity,
                            uint8_t* smallEdgeMask);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_DEPTH_EDGE_MASK_H_
