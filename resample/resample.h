// Plane resampling: one separable Q8 resampler for any pair of sizes, and the
// enlarge/reduce entry points that take faster routes for the recurring size
// pairs. Every route yields exactly the samples of the generic resampler.
//
// Each axis is resized on its own, the vertical pass first (rounded to the
// sample type), then the horizontal pass:
//   - an axis that keeps or grows its size is interpolated bilinearly with
//     pixel centres aligned: output i sits at source position
//     (i + 0.5) * src / dst - 0.5, held in Q8 as
//       phase(i) = start + i * step + carry(i)
//     and is ((256 - f) * s[j] + f * s[min(j + 1, n - 1)] + 128) >> 8 with
//     j = phase >> 8, f = phase & 255; a negative phase gives s[0];
//   - an axis that shrinks is box-averaged: source sample k covers
//     [C(k - 1), C(k)) with C(k) = floor(256 * dst * (k + 1) / src), output i
//     covers [256 i, 256 i + 256), and the output is the overlap-weighted sum
//     of its samples, + 128, >> 8.
// All weights of one output add up to 256, so no clamping is needed.
//
// Sizes below 1 make every function here return without writing anything.
#ifndef DMFOQ_RESAMPLE_RESAMPLE_H_
#define DMFOQ_RESAMPLE_RESAMPLE_H_

#include <cstdint>

namespace dmfoq {

// Stepping values of one axis (see InitResizeParams).
struct ResizeAxisParams {
  int32_t grows;          // 1: bilinear (dst >= src); 0: area average
  int32_t start;          // grows: Q8 phase of output 0 (<= 0); else: == step
  int32_t step;           // grows: src*256/dst; else: dst*256/src
  int32_t stepRemainder;  // the remainder of that division
  int32_t divisor;        // grows: dst; else: src
  int32_t error;          // grows: remainder of the start division (<= 0); else: stepRemainder
};

struct ResizeParams {
  int32_t srcW;
  int32_t srcH;
  int32_t dstW;
  int32_t dstH;
  ResizeAxisParams x;  // from (srcW, dstW)
  ResizeAxisParams y;  // from (srcH, dstH)
};

// Fills *p for the given sizes and returns p. A size below 1 leaves the axis
// fields zero (the resamplers refuse such sizes anyway).
ResizeParams* InitResizeParams(ResizeParams* p, int32_t srcW, int32_t srcH, int32_t dstW,
                               int32_t dstH);

// The generic resamplers. Strides are in samples. Only the srcW x srcH source
// samples are read and only the dstW x dstH target samples are written.
// `params` must come from InitResizeParams with the same four sizes.
void ResamplePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                     int32_t dstH, int32_t srcStride, int32_t dstStride, ResizeParams params);
void ResamplePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                      int32_t dstW, int32_t dstH, int32_t srcStride, int32_t dstStride,
                      ResizeParams params);

// Tightly packed planes (stride == width); source and target must not
// overlap. Any size pair is accepted; the result always equals
// InitResizeParams + ResamplePlaneU8/U16 with strides equal to the widths.
void UpscalePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                    int32_t dstH);
void UpscalePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                     int32_t dstW, int32_t dstH);
void DownscalePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                      int32_t dstH);
void DownscalePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                       int32_t dstW, int32_t dstH);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_RESAMPLE_H_
