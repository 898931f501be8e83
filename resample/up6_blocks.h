// x86 vector kernel of the u8 enlargement by 6 along a row. Output
// 6k + 3 + t (t = 0 .. 5) is ((256 - w_t) * s[k] + w_t * s[k + 1] + 128) >> 8
// with w = 21, 64, 106, 149, 192, 234, as in scale_row_up.h. The pattern
// repeats every source sample, so 16 source steps (96 outputs) are three
// 32-byte stores whose samples a byte shuffle gathers from three fixed
// 16-byte windows, with constant weights in 16-bit lanes (the two products
// of one output add up to at most 255 * 256 + 128, which fits).
#ifndef DMFOQ_RESAMPLE_UP6_BLOCKS_H_
#define DMFOQ_RESAMPLE_UP6_BLOCKS_H_

#include <cstdint>

namespace dmfoq {

// True where the kernel runs (AVX2); elsewhere ScaleUp6BlocksU8 writes nothing.
bool HaveScaleUp6Blocks();

// src: a row of n samples. Writes dst[3 .. 6K + 2] for the returned K (a
// multiple of 16, 0 without AVX2), that is the outputs of source steps
// k < K; reads src[0 .. K + 9] only.
int32_t ScaleUp6BlocksU8(uint8_t* dst, const uint8_t* src, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_UP6_BLOCKS_H_
