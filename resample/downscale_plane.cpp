// Reduction entry points: integer factors and 1600x1200 -> 1280x960 take
// constant-weight rows, every other pair the generic resampler.
#include <algorithm>
#include <cstring>

#include "resample/box_blocks.h"
#include "resample/plane_drivers.h"
#include "resample/resample.h"
#include "resample/scale_row.h"
#include "resample/scale_row_down.h"

namespace dmfoq {
namespace {

// 5 rows -> 4: each intermediate row is a two-row blend with right weight
// 52, 103, 154, 205 (the left weights 204, 153, 102, 51 complete 256).
void Downscale5To4(uint8_t* dst, const uint8_t* src, int32_t sw, int32_t dw, int32_t dh) {
  // Over five source rows C(k) is 204, 409, 614, 819, 1024, so output 1 (256 to 512) takes 409 -
  // 256 = 153 from row 1 and 512 - 409 = 103 from row 2.
  static const uint32_t kRight[4] = {52, 103, 154, 205};
  std::vector<uint8_t> tmp(sw);
  const size_t sws = static_cast<size_t>(sw), dws = static_cast<size_t>(dw);
  // Only whole groups of four output rows are written, so dh must be a multiple of 4; 960 gives
  // 240 groups, which read 5 * 240 = 1200 source rows.
  for (int32_t g = 0; g < dh / 4; ++g) {
    const uint8_t* r = src + static_cast<size_t>(5) * g * sws;
    for (int32_t j = 0; j < 4; ++j) {
      // At j = 3 the lower row is r + 4, the last of the group, so no group reads into the next.
      BlendRowsQ8(tmp.data(), r + j * sws, r + (j + 1) * sws, kRight[j], sw);
      ReduceRow5To4(dst + (static_cast<size_t>(4) * g + j) * dws, tmp.data(), dw);
    }
  }
}

// By 2 and by 4: the vector kernels form the leading blocks of each output
// row straight from the source rows; the plain rows finish it.
using BlocksFn = int32_t (*)(uint8_t*, const uint8_t*, ptrdiff_t, int32_t);
void DownscaleByBlocks(uint8_t* dst, const uint8_t* src, int32_t sw, int32_t k, int32_t dw,
                       int32_t dh, BlocksFn blocks,
                       void (*cols)(uint8_t*, const uint8_t*, ptrdiff_t, int32_t),
                       void (*row)(uint8_t*, const uint8_t*, int32_t)) {
  std::vector<uint8_t> tmp(sw);
  const size_t sws = static_cast<size_t>(sw), dws = static_cast<size_t>(dw);
  for (int32_t y = 0; y < dh; ++y) {
    const uint8_t* s = src + static_cast<size_t>(k) * y * sws;
    uint8_t* d = dst + y * dws;
    const int32_t done = blocks(d, s, static_cast<ptrdiff_t>(sw), dw);
    if (done == dw) continue;
    // An output depends only on its own k by k block, so the row can be split at any output. tmp
    // holds just the remaining columns, from its index 0: with k = 2, dw = 100 and done = 96, cols
    // starts at source column 192 and forms 8 columns, and row writes outputs 96 to 99.
    cols(tmp.data(), s + static_cast<size_t>(k) * done, static_cast<ptrdiff_t>(sw), k * (dw - done));
    row(d + done, tmp.data(), dw - done);
  }
}

}  // namespace

void DownscalePlaneU8(uint8_t* dst, const uint8_t* src, int32_t srcW, int32_t srcH, int32_t dstW,
                      int32_t dstH) {
  using C = void (*)(uint8_t*, const uint8_t*, ptrdiff_t, int32_t);
  using R = void (*)(uint8_t*, const uint8_t*, int32_t);
  if (!ValidSizes(srcW, srcH, dstW, dstH)) return;
  const struct { int32_t k; C cols; R row; BlocksFn blocks; } kPaths[] = {
      {2, ReduceColsBy2, ReduceRowBy2, ReduceBy2BlocksU8},
      {3, ReduceColsBy3, ReduceRowBy3, nullptr},
      {4, ReduceColsBy4, ReduceRowBy4, ReduceBy4BlocksU8},
      {6, ReduceColsBy6, ReduceRowBy6, nullptr},
  };
  for (const auto& path : kPaths) {
    // Both axes must shrink by the same exact factor; 1280x960 to 640x320 is 2 by 3 and falls
    // through to the generic resampler.
    if (IsFactor(srcW, dstW, path.k) && IsFactor(srcH, dstH, path.k)) {
      if (path.blocks)
        DownscaleByBlocks(dst, src, srcW, path.k, dstW, dstH, path.blocks, path.cols, path.row);
      else
        DownscaleByFactor(dst, src, srcW, path.k, dstW, dstH, path.cols, path.row);
      return;
    }
  }
  // The test is on these sizes, not on the 5:4 ratio, so 800x600 to 640x480 takes the generic
  // route.
  if (srcW == 1600 && srcH == 1200 && dstW == 1280 && dstH == 960) {
    Downscale5To4(dst, src, srcW, dstW, dstH);
    return;
  }
  ResampleGeneric(dst, src, srcW, srcH, dstW, dstH);
}

void DownscalePlaneU16(uint16_t* dst, const uint16_t* src, int32_t srcW, int32_t srcH,
                       int32_t dstW, int32_t dstH) {
  using C = void (*)(uint16_t*, const uint16_t*, ptrdiff_t, int32_t);
  using R = void (*)(uint16_t*, const uint16_t*, int32_t);
  if (!ValidSizes(srcW, srcH, dstW, dstH)) return;
  const struct { int32_t k; C cols; R row; } kPaths[] = {
      {2, ReduceColsBy2, ReduceRowBy2},
      {3, ReduceColsBy3, ReduceRowBy3},
      {4, ReduceColsBy4, ReduceRowBy4},
  };
  for (const auto& path : kPaths) {
    if (IsFactor(srcW, dstW, path.k) && IsFactor(srcH, dstH, path.k)) {
      DownscaleByFactor(dst, src, srcW, path.k, dstW, dstH, path.cols, path.row);
      return;
    }
  }
  // Equal sizes give step 256 and start 0, so the generic route would only reproduce the source;
  // one copy does it, as both planes are tightly packed.
  if (srcW == dstW && srcH == dstH) {
    std::memcpy(dst, src, static_cast<size_t>(srcW) * srcH * sizeof(uint16_t));
    return;
  }
  ResampleGeneric(dst, src, srcW, srcH, dstW, dstH);
}

}  // namespace dmfoq
