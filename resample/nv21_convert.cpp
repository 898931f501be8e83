// Software NV21 <-> planar 4:4:4 conversions (chroma layout in interleaved.h).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "resample/interleaved.h"

namespace dmfoq {

void ConvertNv21ToYcc444(const uint8_t* srcY, const uint8_t* srcVU, uint8_t* dst444, int32_t w,
                         uint16_t h) {
  if (w < 1 || h < 1 || !srcY || !srcVU || !dst444) return;
  const size_t plane = static_cast<size_t>(w) * h;
  const int32_t cw = (w + 1) / 2, ch = (h + 1) / 2;  // pairs per row, rows of pairs
  std::copy(srcY, srcY + plane, dst444);
  ResizeParams p;
  InitResizeParams(&p, cw, ch, w, h);
  ResampleInterleavedChannelU8(dst444 + plane, srcVU + 1, cw, ch, w, h, cw, w, p);      // U -> Cb
  ResampleInterleavedChannelU8(dst444 + 2 * plane, srcVU, cw, ch, w, h, cw, w, p);      // V -> Cr
}

void ConvertYcc444ToNv21(uint8_t* dstY, uint8_t* dstVU, const uint8_t* src444, int32_t w,
                         uint16_t h) {
  if (w < 1 || h < 1 || !dstY || !dstVU || !src444) return;
  const size_t plane = static_cast<size_t>(w) * h;
  const int32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  const size_t pairs = static_cast<size_t>(cw) * ch;
  // The plane reducer gives the generic resampler's samples for every pair
  // and takes its fused by-2 route for even sizes.
  std::vector<uint8_t> cb(pairs), cr(pairs);
  DownscalePlaneU8(cb.data(), src444 + plane, w, h, cw, ch);
  DownscalePlaneU8(cr.data(), src444 + 2 * plane, w, h, cw, ch);
  std::copy(src444, src444 + plane, dstY);
  for (size_t i = 0; i < pairs; ++i) {
    dstVU[2 * i] = cr[i];
    dstVU[2 * i + 1] = cb[i];
  }
}

}  // namespace dmfoq
