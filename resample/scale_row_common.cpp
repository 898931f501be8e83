// Whole-row vertical blocks of the generic resampler.
#include <algorithm>

#include "resample/scale_row.h"

namespace dmfoq {
namespace {

// Weights 128, 64 and 192 are rounding averages:
//   (a + b + 1) >> 1;  (3a + b + 2) >> 2 == (a + q + 1) >> 1 and
//   (a + 3b + 2) >> 2 == (b + q + 1) >> 1 with q = floor((a + b) / 2),
// which keep the loop in lanes of the sample width (x2 and 3/2 rows).
template <typename T, typename Acc>
DMFOQ_ROW_INLINE void Blend(T* dst, const T* a, const T* b, uint32_t f, int32_t n) {
  if (f == 128) {
    for (int32_t x = 0; x < n; ++x) dst[x] = static_cast<T>((Acc(a[x]) + b[x] + 1) >> 1);
    return;
  }
  // f is the weight of b, so 64 puts three quarters on a and 192 three quarters on b; near is that
  // heavier row.
  if (f == 64 || f == 192) {
    const T* near = f == 64 ? a : b;
    for (int32_t x = 0; x < n; ++x) {
      // Halving each sample before adding means q needs no carry bit, and the last term restores
      // the one lost when both are odd. With f = 64, a = 10, b = 5: q = 5 + 2 + 0 = 7 and the
      // output is (10 + 7 + 1) >> 1 = 9, the same as (30 + 5 + 2) >> 2.
      const T q = static_cast<T>((a[x] >> 1) + (b[x] >> 1) + (a[x] & b[x] & 1));
      dst[x] = static_cast<T>((near[x] + q + 1) >> 1);
    }
    return;
  }
  // f must not exceed 256, or 256 - f wraps. At 0 the result is exactly a, at 256 exactly b.
  const Acc wb = static_cast<Acc>(f), wa = static_cast<Acc>(256 - f);
  for (int32_t x = 0; x < n; ++x)
    dst[x] = static_cast<T>(static_cast<Acc>(wa * a[x] + wb * b[x] + 128) >> 8);
}

// Up to three rows are summed in a single pass without touching acc; four or more accumulate
// there. The weights of a call must add up to at most 256, otherwise the 16-bit sum of u8 samples
// wraps.
template <typename T, typename Acc>
DMFOQ_ROW_INLINE void Weighted(T* dst, Acc* acc, const T* src, ptrdiff_t stride, const int32_t* rows,
              const uint16_t* w, int32_t count, int32_t n) {
  // With no rows the output is zero, and neither rows nor w is read.
  if (count <= 0) {
    std::fill(dst, dst + n, T(0));
    return;
  }
  const T* r0 = src + rows[0] * stride;
  const Acc w0 = w[0];
  if (count == 1) {
    for (int32_t x = 0; x < n; ++x) dst[x] = static_cast<T>(static_cast<Acc>(w0 * r0[x] + 128) >> 8);
    return;
  }
  const T* r1 = src + rows[1] * stride;
  const Acc w1 = w[1];
  if (count == 2) {
    for (int32_t x = 0; x < n; ++x)
      dst[x] = static_cast<T>(static_cast<Acc>(w0 * r0[x] + w1 * r1[x] + 128) >> 8);
    return;
  }
  const T* r2 = src + rows[2] * stride;
  const Acc w2 = w[2];
  if (count == 3) {
    for (int32_t x = 0; x < n; ++x)
      dst[x] = static_cast<T>(static_cast<Acc>(w0 * r0[x] + w1 * r1[x] + w2 * r2[x] + 128) >> 8);
    return;
  }
  // The rounding 128 goes in here once, so the later passes only add.
  for (int32_t x = 0; x < n; ++x) acc[x] = static_cast<Acc>(w0 * r0[x] + w1 * r1[x] + w2 * r2[x] + 128);
  // Stops before the last row, which is folded into the narrowing pass below to save a trip over
  // acc. With count = 5 this runs for t = 3 only and row 4 is added at the end; with count = 4 it
  // does not run.
  for (int32_t t = 3; t + 1 < count; ++t) {
    const T* r = src + rows[t] * stride;
    const Acc wt = w[t];
    for (int32_t x = 0; x < n; ++x) acc[x] = static_cast<Acc>(acc[x] + wt * r[x]);
  }
  const T* rl = src + rows[count - 1] * stride;
  const Acc wl = w[count - 1];
  for (int32_t x = 0; x < n; ++x) dst[x] = static_cast<T>(static_cast<Acc>(acc[x] + wl * rl[x]) >> 8);
}

}  // namespace

// The templates are forced inline so that their loops are compiled inside each clone, with that
// clone's instruction set.
DMFOQ_ROW_CLONES void BlendRowsQ8(uint8_t* dst, const uint8_t* a, const uint8_t* b, uint32_t f, int32_t n) {
  Blend<uint8_t, uint16_t>(dst, a, b, f, n);
}
DMFOQ_ROW_CLONES void BlendRowsQ8(uint16_t* dst, const uint16_t* a, const uint16_t* b, uint32_t f, int32_t n) {
  Blend<uint16_t, uint32_t>(dst, a, b, f, n);
}
DMFOQ_ROW_CLONES void WeightedRowsQ8(uint8_t* dst, uint16_t* acc, const uint8_t* src, ptrdiff_t stride,
                    const int32_t* rows, const uint16_t* w, int32_t count, int32_t n) {
  Weighted<uint8_t, uint16_t>(dst, acc, src, stride, rows, w, count, n);
}
DMFOQ_ROW_CLONES void WeightedRowsQ8(uint16_t* dst, uint32_t* acc, const uint16_t* src, ptrdiff_t stride,
                    const int32_t* rows, const uint16_t* w, int32_t count, int32_t n) {
  Weighted<uint16_t, uint32_t>(dst, acc, src, stride, rows, w, count, n);
}

}  // namespace dmfoq
