// One channel of a plane of byte pairs, resized into a plain plane.
#include <cstddef>
#include <vector>

#include "resample/interleaved.h"

namespace dmfoq {

void ResampleInterleavedChannelU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH,
                                  int32_t dstW, int32_t dstH, int32_t srcStride,
                                  int32_t dstStride, ResizeParams params) {
  if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1 || !dst || !src) return;
  // The channel's bytes as a plain plane; then the plane resampler with the
  // channel resampler's enlarging phases: the phase starts after the first
  // centre (-start), and vertically the error term starts at -error.
  std::vector<uint8_t> plane(static_cast<size_t>(srcW) * srcH);
  for (int32_t k = 0; k < srcH; ++k) {
    const uint8_t* row = src + 2 * static_cast<ptrdiff_t>(k) * srcStride;
    uint8_t* out = plane.data() + static_cast<size_t>(k) * srcW;
    for (int32_t x = 0; x < srcW; ++x) out[x] = row[2 * x];
  }
  if (params.x.grows != 0) params.x.start = -params.x.start;
  if (params.y.grows != 0) {
    params.y.start = -params.y.start;
    params.y.error = -params.y.error;
  }
  ResamplePlaneU8(dst, plane.data(), srcW, srcH, dstW, dstH, srcW, dstStride, params);
}

}  // namespace dmfoq
