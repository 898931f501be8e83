// Plane drivers shared by the enlarge/reduce entry points (internal).
#ifndef DMFOQ_RESAMPLE_PLANE_DRIVERS_H_
#define DMFOQ_RESAMPLE_PLANE_DRIVERS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "resample/axis_taps.h"
#include "resample/resample.h"
#include "resample/scale_row.h"

namespace dmfoq {

inline bool ValidSizes(int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  return sw >= 1 && sh >= 1 && dw >= 1 && dh >= 1;
}

// big == k * small, without overflow for any int32 sizes.
inline bool IsFactor(int32_t big, int32_t small, int32_t k) {
  return static_cast<int64_t>(big) == static_cast<int64_t>(k) * small;
}

template <typename T>
void ResampleGeneric(T* dst, const T* src, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  if constexpr (sizeof(T) == 1)
    ResamplePlaneU8(dst, src, sw, sh, dw, dh, sw, dw, p);
  else
    ResamplePlaneU16(dst, src, sw, sh, dw, dh, sw, dw, p);
}

// Enlargement with a constant-weight horizontal row. The vertical phases are
// those of the bilinear rule for (sh, dh) (for the fast ratios they repeat
// the row pattern of the horizontal function); rows with phase 0 are the
// source row itself, and an output row with the same taps as the one before
// it is a copy of it.
template <typename T, typename RowFn>
void UpscaleWithRow(T* dst, const T* src, int32_t sw, int32_t sh, int32_t dw, int32_t dh,
                    RowFn row) {
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  GrowTaps ty;
  BuildGrowTaps(p.y, sh, dh, &ty);
  std::vector<T> tmp(sw);
  const size_t sws = static_cast<size_t>(sw), dws = static_cast<size_t>(dw);
  for (int32_t i = 0; i < dh; ++i) {
    T* out = dst + i * dws;
    if (i > 0 && ty.lo[i] == ty.lo[i - 1] && ty.hi[i] == ty.hi[i - 1] &&
        ty.frac[i] == ty.frac[i - 1]) {
      std::copy(out - dws, out, out);
      continue;
    }
    const T* r = src + ty.lo[i] * sws;
    if (ty.frac[i] != 0) {
      BlendRowsQ8(tmp.data(), r, src + ty.hi[i] * sws, ty.frac[i], sw);
      r = tmp.data();
    }
    row(out, r, sw);
  }
}

// Reduction by k in both axes: k source rows -> one intermediate row -> one
// output row.
template <typename T, typename ColsFn, typename RowFn>
void DownscaleByFactor(T* dst, const T* src, int32_t sw, int32_t k, int32_t dw, int32_t dh,
                       ColsFn cols, RowFn row) {
  std::vector<T> tmp(sw);
  const size_t sws = static_cast<size_t>(sw), dws = static_cast<size_t>(dw);
  for (int32_t y = 0; y < dh; ++y) {
    cols(tmp.data(), src + static_cast<size_t>(k) * y * sws, static_cast<ptrdiff_t>(sw), sw);
    row(dst + y * dws, tmp.data(), dw);
  }
}

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_PLANE_DRIVERS_H_
