// Per-axis stepping values of the Q8 resampler.
#include "resample/resample.h"

namespace dmfoq {
namespace {

ResizeAxisParams InitAxis(int32_t src, int32_t dst) {
  ResizeAxisParams a{};
  if (src < 1 || dst < 1) return a;
  // 64-bit products: src * 256 overflows 32 bits above 8M samples.
  const int64_t s = src, d = dst;
  if (dst >= src) {
    a.grows = 1;
    a.step = static_cast<int32_t>(s * 256 / d);
    a.stepRemainder = static_cast<int32_t>(s * 256 % d);
    a.divisor = dst;
    // Truncating division: start <= 0 and -dst < error <= 0.
    a.start = static_cast<int32_t>((s - d) * 128 / d);
    a.error = static_cast<int32_t>((s - d) * 128 % d);
  } else {
    a.grows = 0;
    a.step = static_cast<int32_t>(d * 256 / s);
    a.stepRemainder = static_cast<int32_t>(d * 256 % s);
    a.divisor = src;
    a.start = a.step;
    a.error = a.stepRemainder;
  }
  return a;
}

}  // namespace

ResizeParams* InitResizeParams(ResizeParams* p, int32_t srcW, int32_t srcH, int32_t dstW,
                               int32_t dstH) {
  p->srcW = srcW;
  p->srcH = srcH;
  p->dstW = dstW;
  p->dstH = dstH;
  p->x = InitAxis(srcW, dstW);
  p->y = InitAxis(srcH, dstH);
  return p;
}

}  // namespace dmfoq
