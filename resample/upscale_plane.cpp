// Enlargement entry points: the recurring ratios take constant-weight rows,
// every other pair the generic resampler. Same samples either way.
#include <algorithm>
#include <cstring>

#include "resample/horizontal_pass.h"
#include "resample/plane_drivers.h"
#include "resample/resample.h"
#include "resample/scale_row_up.h"
#include "resample/up6_blocks.h"

namespace dmfoq {
namespace {

template <typename T>
void CallRow(void (*fn)(T*, const T*, int32_t), T* dst, const T* src, int32_t sw, int32_t sh,
             int32_t dw, int32_t dh) {
  UpscaleWithRow(dst, src, sw, sh, dw, dh, fn);
}

// Path order shared by both sample types (integer factors, then 3/2).
template <typename T>
bool UpscaleFast(T* dst, const T* src, int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
  using Row = void (*)(T*, const T*, int32_t);
  Row row = nullptr;
  if (IsFactor(dw, sw, 3) && IsFactor(dh, sh, 3))
    row = ScaleRowUp3;
  else if (IsFactor(dw, sw, 2) && IsFactor(dh, sh, 2))
    row = ScaleRowUp2;
  else if (IsFactor(dw, sw, 4) && IsFactor(dh, sh, 4))
    row = ScaleRowUp4;
  else if (IsFactor(dw, sw, 6) && IsFactor(dh, sh, 6))
    row = ScaleRowUp6;
  else if (sw == 1280 && sh == 720 && dw == 1920 && dh == 1080)
    row = ScaleRowUp3Halves;
  if (!row) return false;
  CallRow(row, dst, src, sw, sh, dw, dh);
  return true;
}

}  // namespace

void UpscalePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                    int32_t dstH) {
  if (!ValidSizes(srcW, srcH, dstW, dstH)) return;
  if (IsFactor(dstW, srcW, 6) && IsFactor(dstH, srcH, 6) && !HaveScaleUp6Blocks()) {
    // Six outputs per source step do not map onto plain vector stores; with
    // no by-6 kernel the table-driven shuffle-gather pass computes the same
    // row where the CPU has SSSE3.
    ResizeParams p;
    InitResizeParams(&p, srcW, srcH, dstW, dstH);
    const HorizontalPass hp(p.x, srcW, dstW, 1);
    if (hp.Vectorised()) {
      UpscaleWithRow(dst, src, srcW, srcH, dstW, dstH,
                     [&hp](uint8_t* o, const uint8_t* r, int32_t) { hp.Run(o, r); });
      return;
    }
  }
  if (UpscaleFast(dst, src, srcW, srcH, dstW, dstH)) return;
  ResampleGeneric(dst, src, srcW, srcH, dstW, dstH);
}

void UpscalePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                     int32_t dstW, int32_t dstH) {
  if (!ValidSizes(srcW, srcH, dstW, dstH)) return;
  if (UpscaleFast(dst, src, srcW, srcH, dstW, dstH)) return;
  if (srcW == 1280 && srcH == 960 && dstW == 1440 && dstH == 1080) {
    CallRow<uint16_t>(ScaleRowUp9Eighths, dst, src, srcW, srcH, dstW, dstH);
    return;
  }
  if (srcW == dstW && srcH == dstH) {
    std::memcpy(dst, src, static_cast<size_t>(srcW) * srcH * sizeof(uint16_t));
    return;
  }
  ResampleGeneric(dst, src, srcW, srcH, dstW, dstH);
}

}  // namespace dmfoq
