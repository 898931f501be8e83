// Outer-ring repair of a box-filtered plane.
//
// Each of the four border lines of dst becomes a 1-D running box mean of
// radius r over the same line of src, with the line's first and last samples
// repeated beyond its ends:
//   out(i) = (s(i - r) + ... + s(i + r)) / (2r + 1), truncated,
// kept as a running sum (one add, one subtract, one divide per sample).
// Lines shorter than the window are fine: every read index is clamped.
#include "render/box_border.h"

#include <algorithm>
#include <cstddef>

namespace dmfoq {

namespace {

void RepairLine(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep,
                int32_t n, int32_t r) {
  auto at = [&](int64_t i) -> int64_t {
    return src[std::min<int64_t>(std::max<int64_t>(i, 0), n - 1) * srcStep];
  };
  const int64_t window = 2 * static_cast<int64_t>(r) + 1;
  // The window of the position just before the line.
  int64_t sum = (static_cast<int64_t>(r) + 1) * at(0);
  for (int64_t i = 0; i < r; ++i) sum += at(i);
  for (int64_t i = 0; i < n; ++i) {
    sum += at(i + r) - at(i - r - 1);
    dst[i * dstStep] = static_cast<uint8_t>(sum / window);
  }
}

}  // namespace

void FixBoxFilterBorder(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r) {
  if (src == nullptr || dst == nullptr || w <= 0 || h <= 0 || r < 0) return;
  const ptrdiff_t stride = w;
  const ptrdiff_t last = static_cast<ptrdiff_t>(h - 1) * stride;
  RepairLine(src, 1, dst, 1, w, r);
  RepairLine(src + last, 1, dst + last, 1, w, r);
  RepairLine(src, stride, dst, stride, h, r);
  RepairLine(src + (w - 1), stride, dst + (w - 1), stride, h, r);
}

}  // namespace dmfoq
