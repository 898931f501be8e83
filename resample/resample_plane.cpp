// The generic Q8 resampler: vertical pass into one intermediate row (rounded
// to the sample type), then the horizontal pass over that row.
//
// Vertical, enlarging:  t[x] = ((256 - f) * upper[x] + f * lower[x] + 128) >> 8
// Vertical, reducing:   t[x] = (sum_r w_r * row_r[x] + 128) >> 8
// Horizontal: the same forms along the row, from the per-output tap tables.
// For u8 samples every sum fits 16 bits (256 * 255 + 128), for u16 32 bits.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "resample/axis_taps.h"
#include "resample/horizontal_pass.h"
#include "resample/resample.h"
#include "resample/scale_row.h"

namespace dmfoq {
namespace {

template <typename T>
void ResamplePlane(T* dst, const T* src, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
                   int32_t srcStride, int32_t dstStride, const ResizeParams& params) {
  if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1 || !dst || !src) return;
  const ptrdiff_t ss = srcStride, ds = dstStride;

  const HorizontalPass hp(params.x, srcW, dstW, static_cast<int>(sizeof(T)));
  std::vector<T> tmp(srcW);

  if (params.y.grows != 0 || srcH == 1) {
    GrowTaps gy;
    BuildGrowTaps(params.y, srcH, dstH, &gy);
    for (int32_t i = 0; i < dstH; ++i) {
      const T* upper = src + gy.lo[i] * ss;
      const T* lower = src + gy.hi[i] * ss;
      if (gy.frac[i] == 0) {  // phase 0: the upper row itself
        hp.Run(dst + i * ds, upper);
        continue;
      }
      BlendRowsQ8(tmp.data(), upper, lower, gy.frac[i], srcW);
      hp.Run(dst + i * ds, tmp.data());
    }
  } else {
    ShrinkTaps sy;
    BuildShrinkTaps(params.y, srcH, dstH, &sy);
    std::vector<typename WideSum<T>::type> acc(srcW);
    for (int32_t i = 0; i < dstH; ++i) {
      const int32_t b = sy.first[i], e = sy.first[i + 1];
      WeightedRowsQ8(tmp.data(), acc.data(), src, ss, sy.index.data() + b, sy.weight.data() + b, e - b,
                     srcW);
      hp.Run(dst + i * ds, tmp.data());
    }
  }
}

}  // namespace

void ResamplePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                     int32_t dstH, int32_t srcStride, int32_t dstStride, ResizeParams params) {
  ResamplePlane(dst, src, srcW, srcH, dstW, dstH, srcStride, dstStride, params);
}

void ResamplePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                      int32_t dstW, int32_t dstH, int32_t srcStride, int32_t dstStride,
                      ResizeParams params) {
  ResamplePlane(dst, src, srcW, srcH, dstW, dstH, srcStride, dstStride, params);
}

}  // namespace dmfoq
