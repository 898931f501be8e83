// Hole filling of a disparity map by the most frequent valid value of the
// 11 x 11 window around each hole.
#ifndef DMFOQ_PREP_MODE_HOLE_FILLING_H_
#define DMFOQ_PREP_MODE_HOLE_FILLING_H_

#include <cstdint>

namespace dmfoq {

// In place. Holes are the pixels of value 1023 or more. Forward pass (raster
// order), then backward pass (reverse raster order) over the pixels still
// holes: the window is rows y-5 .. y+5 and columns x-5 .. x+5 clipped to the
// map, values filled earlier count, holes do not. The mode is the smallest
// value among those with the largest count. A window whose values 1 .. 1022
// count 0 leaves the hole at 1023.
void FillDepthHolesByMode(uint16_t* map, uint32_t width, uint32_t height);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_MODE_HOLE_FILLING_H_
