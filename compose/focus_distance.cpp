/*
 * Finds the distance to focus on by counting the map values around a point in a histogram and
 * picking the fullest bin.
 */
#include "compose/focus_distance.h"

#include <algorithm>
#include <array>

namespace dmfoq {

uint8_t FocusWindowRadius(uint16_t workMinSide, uint16_t analysisMinSide) {
  // Avoids the division by zero; the window is then the single pixel at the centre.
  if (analysisMinSide == 0) return 0;
  return static_cast<uint8_t>((8u * workMinSide + 180u) / analysisMinSide);
}

uint32_t FindWindowHistogramMode(const uint16_t* map, int32_t width, int32_t height, uint32_t x,
                                 uint16_t y, uint16_t workMinSide, uint16_t analysisMinSide) {
  const int64_t r = FocusWindowRadius(workMinSide, analysisMinSide);
  // 32-bit counters: a window of 49 x 49 fits 16 bits, but nothing in the
  // window rule bounds R for unusual size pairs.
  std::array<uint32_t, 1024> count{};
  // Signed 64-bit, so that cy - r can go below zero before it is clipped.
  const int64_t cx = x, cy = y;
  const int64_t y0 = std::max<int64_t>(cy - r, 0), y1 = std::min<int64_t>(cy + r, height - 1);
  const int64_t x0 = std::max<int64_t>(cx - r, 0), x1 = std::min<int64_t>(cx + r, width - 1);
  for (int64_t row = y0; row <= y1; ++row) {
    const uint16_t* line = map + static_cast<size_t>(row) * static_cast<size_t>(width);
    for (int64_t col = x0; col <= x1; ++col) ++count[std::min<uint16_t>(line[col], 1023)];
  }
  uint32_t best = 0, bestCount = 0;
  // Bin 0 is left out, and the strict comparison in rising order lets the smaller value win a tie.
  for (uint32_t v = 1; v < 1024; ++v) {
    if (count[v] > bestCount) {
      bestCount = count[v];
      best = v;
    }
  }
  return best;
}

}  // namespace dmfoq
