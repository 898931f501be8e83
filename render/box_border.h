// Outer-ring repair after a box filter that counts outside pixels as 0.
//
// Rewrites row 0, row h-1, column 0, column w-1 of dst (in that order, so the
// corners end with their column's value) with the truncated mean of the
// 2r + 1 samples of the same line of src centred on each position, the
// line's end samples repeated beyond its ends. Everything else of dst is
// kept. src and dst: w x h u8, stride w, distinct.
#ifndef DMFOQ_RENDER_BOX_BORDER_H_
#define DMFOQ_RENDER_BOX_BORDER_H_

#include <cstdint>

namespace dmfoq {

void FixBoxFilterBorder(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_BOX_BORDER_H_
