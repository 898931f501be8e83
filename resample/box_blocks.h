// Fused u8 reductions by 2 and by 4 for x86 vector units: one output row
// straight from its k source rows, the intermediate row never leaving
// registers. Same samples as the plain rows of scale_row_down.h:
//   by 2: m = (a + b + 1) >> 1 per column (a byte average), then
//         out = (m0 + m1 + 1) >> 1 from the pair sum in 16-bit lanes.
//   by 4: m = (a + b + c + d + 2) >> 2 per column, formed in bytes from
//         u = avg(a, b), v = avg(c, d) (averages round up):
//           m = avg(u, v) - (((a ^ b) | (c ^ d)) & (u ^ v) & 1)
//         (the correction takes back the half that avg(u, v) adds when
//         a pair sum was odd and u + v is odd; checked on all 2^32 inputs),
//         then out = (m0 + m1 + m2 + m3 + 2) >> 2 from the quad sum in
//         16-bit lanes (at most 1022).
// The kernels write whole blocks of outputs only and read the k rows no
// further than k times the outputs written; the caller's plain loop does the
// rest of the row (and all of it where the CPU has no SSSE3).
#ifndef DMFOQ_RESAMPLE_BOX_BLOCKS_H_
#define DMFOQ_RESAMPLE_BOX_BLOCKS_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// src: the first of the k source rows, rows stride apart. Returns how many
// leading outputs of dst were written.
int32_t ReduceBy2BlocksU8(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t dstN);
int32_t ReduceBy4BlocksU8(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t dstN);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_BOX_BLOCKS_H_
