// Portable stand-ins for the image kit.
//
// Box filters: dst = (S * k + 32768) >> 16 with S the window sum, k = 7282
// (3 x 3, 65536/9 rounded) or 2621 (5 x 5, 65536/25 rounded); pixels outside
// the image count as 0. Computed separably: a column sum per row (at most
// 25 * 255, fits u16) into a zero-padded row, then the horizontal window sum.
#include "platform/image_kit.h"

#include <cstring>
#include <vector>

namespace dmfoq {
namespace {

// R is the radius, so the window is 2R + 1 pixels on a side. Each output row is written while
// later rows still need its source row, so src and dst must not overlap.
template <int R>
void BoxFilterZeroBorder(const uint8_t* src, uint32_t width, uint32_t height, uint32_t srcStride,
                         uint8_t* dst, uint32_t dstStride, uint32_t factor) {
  if (width == 0 || height == 0) return;
  // A zero stride means tightly packed rows.
  if (srcStride == 0) srcStride = width;
  if (dstStride == 0) dstStride = width;
  // The R cells on either side are never written after this, so they supply the zero columns left
  // and right of the image.
  std::vector<uint16_t> padded(width + 2 * R, 0);
  uint16_t* col = padded.data() + R;
  for (uint32_t y = 0; y < height; ++y) {
    std::fill(col, col + width, uint16_t{0});
    // Signed arithmetic lets the window start above the image: for y = 0 and R = 2 it covers rows
    // -2 to 2, and the first two are skipped.
    const int64_t y0 = static_cast<int64_t>(y) - R;
    for (int64_t yy = y0; yy <= y0 + 2 * R; ++yy) {
      if (yy < 0 || yy >= static_cast<int64_t>(height)) continue;
      const uint8_t* row = src + static_cast<size_t>(yy) * srcStride;
      for (uint32_t x = 0; x < width; ++x) col[x] = static_cast<uint16_t>(col[x] + row[x]);
    }
    uint8_t* out = dst + static_cast<size_t>(y) * dstStride;
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t s = 0;
      // The signed cast keeps x + d at -1 for x = 0, which lands in the left padding instead of
      // wrapping around.
      for (int d = -R; d <= R; ++d) s += col[static_cast<int64_t>(x) + d];
      // No clamp is needed: a full 3 x 3 window of 255 sums to 2295 and gives 255. A corner of the
      // same flat image has only four pixels inside, sum 1020, and gives 113, so borders darken.
      out[x] = static_cast<uint8_t>((s * factor + 32768u) >> 16);
    }
  }
}

}  // namespace

// Chroma is enlarged by repetition, without interpolation. The first byte of each pair goes to
// dstCb, so for V,U data the caller has to swap the two chroma destinations to get Cb and Cr in
// their own planes.
void fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(const uint8_t* src, const uint8_t* srcC,
                                                     uint32_t width, uint32_t height,
                                                     uint32_t srcYStride, uint32_t srcCStride,
                                                     uint8_t* dstY, uint8_t* dstCb, uint8_t* dstCr,
                                                     uint32_t dstYStride, uint32_t dstCbStride,
                                                     uint32_t dstCrStride) {
  if (srcYStride == 0) srcYStride = width;
  // Rounded up to whole pairs: width 5 takes 6 bytes.
  if (srcCStride == 0) srcCStride = (width + 1) & ~1u;
  if (dstYStride == 0) dstYStride = width;
  if (dstCbStride == 0) dstCbStride = width;
  if (dstCrStride == 0) dstCrStride = width;
  for (uint32_t y = 0; y < height; ++y) {
    std::memcpy(dstY + static_cast<size_t>(y) * dstYStride, src + static_cast<size_t>(y) * srcYStride,
                width);
    // Rows 0 and 1 share chroma row 0; with height 5, row 4 reads chroma row 2, so srcC must hold
    // three rows.
    const uint8_t* pairs = srcC + static_cast<size_t>(y / 2) * srcCStride;
    uint8_t* cb = dstCb + static_cast<size_t>(y) * dstCbStride;
    uint8_t* cr = dstCr + static_cast<size_t>(y) * dstCrStride;
    for (uint32_t x = 0; x < width; ++x) {
      cb[x] = pairs[2 * (x / 2)];
      cr[x] = pairs[2 * (x / 2) + 1];
    }
  }
}

// Keeps the top-left chroma sample of each 2 x 2 block without averaging, so chroma enlarged by
// the function above comes back unchanged.
void fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(const uint8_t* srcY, const uint8_t* srcCb,
                                                     const uint8_t* srcCr, uint32_t width,
                                                     uint32_t height, uint32_t srcYStride,
                                                     uint32_t srcCbStride, uint32_t srcCrStride,
                                                     uint8_t* dstY, uint8_t* dstC,
                                                     uint32_t dstYStride, uint32_t dstCStride) {
  if (srcYStride == 0) srcYStride = width;
  if (srcCbStride == 0) srcCbStride = width;
  if (srcCrStride == 0) srcCrStride = width;
  if (dstYStride == 0) dstYStride = width;
  if (dstCStride == 0) dstCStride = (width + 1) & ~1u;
  for (uint32_t y = 0; y < height; ++y)
    std::memcpy(dstY + static_cast<size_t>(y) * dstYStride,
                srcY + static_cast<size_t>(y) * srcYStride, width);
  for (uint32_t y = 0; y < height; y += 2) {
    const uint8_t* cb = srcCb + static_cast<size_t>(y) * srcCbStride;
    const uint8_t* cr = srcCr + static_cast<size_t>(y) * srcCrStride;
    uint8_t* pairs = dstC + static_cast<size_t>(y / 2) * dstCStride;
    for (uint32_t x = 0; x < width; x += 2) {
      // x is even, so it is also the byte offset of its pair. With width 5 the last pair fills
      // bytes 4 and 5, one past the width, which dstCStride must allow for.
      pairs[x] = cb[x];
      pairs[x + 1] = cr[x];
    }
  }
}

void fcvBoxFilter3x3u8(const uint8_t* src, uint32_t width, uint32_t height, uint32_t srcStride,
                       uint8_t* dst, uint32_t dstStride) {
  BoxFilterZeroBorder<1>(src, width, height, srcStride, dst, dstStride, 7282u);
}

void fcvBoxFilter5x5u8(const uint8_t* src, uint32_t width, uint32_t height, uint32_t srcStride,
                       uint8_t* dst, uint32_t dstStride) {
  // With radius 2 the border darkening reaches two pixels into the image.
  BoxFilterZeroBorder<2>(src, width, height, srcStride, dst, dstStride, 2621u);
}

}  // namespace dmfoq
