/*
 * Chooses two sizes for a capture: its shape picks a class, its orientation may swap the sides,
 * and its area may replace the result with the input's own size.
 */
#include "prep/working_sizes.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace dmfoq {

void ComputeWorkingSizes(uint32_t width, uint32_t height, uint16_t* smallWidth,
                         uint16_t* smallHeight, uint16_t* workWidth, uint16_t* workHeight,
                         uint8_t speed) {
  assert(width <= 0xFFFF && height <= 0xFFFF);
  const int32_t longSide = static_cast<int32_t>(std::max(width, height));
  const int32_t shortSide = static_cast<int32_t>(std::min(width, height));
  // Distances of the short side from the 4:3 and 16:9 shapes; both fit 16 bits
  // for sides up to 65535.
  const int32_t d43 = std::abs((3 * longSide) / 4 - shortSide);
  // For example, 4000 x 3000 gives d43 = 0 and d169 = |2250 - 3000| = 750, so it counts as 4:3.
  const int32_t d169 = std::abs((9 * longSide) / 16 - shortSide);
  const bool wide = d43 >= d169;

  uint32_t workLong, workShort;
  if (wide) {
    workLong = speed ? 1280 : 1920;
    workShort = speed ? 720 : 1080;
  } else {
    workLong = speed ? 960 : 1440;
    workShort = speed ? 720 : 1080;
  }
  const uint32_t smallLong = wide ? 640 : 480;
  const uint32_t smallShort = 360;

  uint32_t ww = workLong, wh = workShort, sw = smallLong, sh = smallShort;
  if (width < height) {
    std::swap(ww, wh);
    std::swap(sw, sh);
  }

  const uint64_t area = static_cast<uint64_t>(width) * height;
  // Area decides, not the sides: 3000 x 500 is wide and has 1500000 pixels, below 1920 x 1080 =
  // 2073600, so it stays 3000 x 500 although that is wider than 1920. The analysis test can be
  // nested because each analysis area is below its class's working area.
  if (area < static_cast<uint64_t>(ww) * wh) {
    ww = width;
    wh = height;
    if (area < static_cast<uint64_t>(sw) * sh) {
      sw = width;
      sh = height;
    }
  }
  *smallWidth = static_cast<uint16_t>(sw);
  *smallHeight = static_cast<uint16_t>(sh);
  *workWidth = static_cast<uint16_t>(ww);
  *workHeight = static_cast<uint16_t>(wh);
}

}  // namespace dmfoq
