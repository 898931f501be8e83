// Resampling of one channel of an interleaved (two-byte) chroma plane, the
// single-row blocks of the Q8 scheme, and software NV21 <-> planar 4:4:4
// conversions built on them. Same conventions as resample.h: Q8 weights,
// rounding by (sum + 128) >> 8, the stepping values of ResizeParams.
//
// NV21 layout assumed here: a Y plane of w * h bytes and a chroma plane of
// ceil(w / 2) x ceil(h / 2) byte pairs, V (Cr) first, then U (Cb), a chroma
// row being w rounded up to even bytes. For even sizes that is the usual
// (w / 2) x (h / 2); for odd sizes the last pair of a row (and the last row
// of pairs) covers a single column (row) of pixels.
#ifndef DMFOQ_RESAMPLE_INTERLEAVED_H_
#define DMFOQ_RESAMPLE_INTERLEAVED_H_

#include <cstdint>

#include "resample/resample.h"

namespace dmfoq {

// NV21 -> planar 4:4:4 (Y, then Cb, then Cr, w * h bytes each). Chroma is
// enlarged bilinearly with the channel resampler's phase convention. Sizes
// below 1 write nothing.
void ConvertNv21ToYcc444(const uint8_t* srcY, const uint8_t* srcVU, uint8_t* dst444, int32_t w,
                         uint16_t h);

// Planar 4:4:4 -> NV21: Y copied, each chroma plane area-averaged to
// ceil(w / 2) x ceil(h / 2) (for even sizes the 2 x 2 block mean, rounded in
// two passes) and stored as V, U pairs. Sizes below 1 write nothing.
void ConvertYcc444ToNv21(uint8_t* dstY, uint8_t* dstVU, const uint8_t* src444, int32_t w,
                         uint16_t h);

// ResamplePlaneU8 on one channel of a plane of byte pairs: source sample x of
// row k is src[2 * (k * srcStride + x)] (strides in pairs); the target is a
// plain plane. Differences from ResamplePlaneU8: an enlarging axis starts its
// phase at -start (>= 0), and the enlarging vertical axis starts its error
// term at -error. Reducing axes give exactly ResamplePlaneU8's samples.
void ResampleInterleavedChannelU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH,
                                  int32_t dstW, int32_t dstH, int32_t srcStride,
                                  int32_t dstStride, ResizeParams params);

// One row of the area reduction, from the given position and error term
// (InitResizeParams' start and error reproduce ResamplePlaneU8's row); reads
// are clamped to srcN - 1. Returns the position the next source sample would
// start from; with dstN < 1, srcN < 1 or step < 1 writes nothing and returns
// `position`.
int32_t ShrinkRowAreaQ8(uint8_t* dst, const uint8_t* src, int32_t step, int32_t divisor,
                        int32_t stepRemainder, int32_t position, int32_t error, int32_t dstN,
                        int32_t srcN);

// acc[i] += weight * src[i] (mod 2^32), i < n.
void AccumulateRowWeighted(uint32_t* acc, const uint8_t* src, uint32_t weight, int32_t n);

// dst[i] = (acc[i] + endWeight * src[2i] + 128) >> 8 (low 8 bits), then
// acc[i] = nextWeight * src[2i], i < n.
void FinishInterleavedRowQ8(uint8_t* dst, uint32_t* acc, const uint8_t* src, uint32_t endWeight,
                            uint32_t nextWeight, int32_t n);

// One row of the bilinear enlargement, phase starting at -lead (a negative
// phase repeats src[0]); lead = -start reproduces ResamplePlaneU8's row.
// dstN < 1 or srcN < 1 writes nothing.
void GrowRowBilinearQ8(uint8_t* dst, const uint8_t* src, int32_t step, int32_t divisor,
                       int32_t stepRemainder, int32_t lead, int32_t error, int32_t dstN,
                       int32_t srcN);

// dst[i] = clamp((weight * rowB[2i] + (256 - weight) * rowA[2i] + 128) / 256,
// 0, 255), the quotient truncated toward zero, i < n.
void BlendInterleavedRowsQ8(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB,
                            uint32_t weight, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_INTERLEAVED_H_
