// Hole filling of a disparity map at its own size.
#ifndef DMFOQ_PREP_DEPTH_HOLES_H_
#define DMFOQ_PREP_DEPTH_HOLES_H_

#include <cstdint>

namespace dmfoq {

// In place. Every pixel of value 1023 or more is a hole (and is first set to
// 1023). Forward pass in raster order: a hole with valid neighbours among its
// eight becomes their mean (rounded down) at once, so later holes see it.
// Backward pass over the holes the first pass could not fill, last to first,
// the same way. A hole that still has no valid neighbour keeps 1023.
// width and height must be 1 .. 65535 (the hole lists hold u16 coordinates).
void FillDepthHoles(uint16_t* map, int32_t width, int32_t height);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_DEPTH_HOLES_H_
