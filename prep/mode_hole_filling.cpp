/*
 * Replaces each hole by the commonest valid value nearby, in two opposite sweeps over the map.
 * Both sweeps share one histogram, which FillHoleByMode hands back zeroed, so it is allocated once
 * per call.
 */
#include "prep/mode_hole_filling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "prep/disparity_format.h"

namespace dmfoq {
namespace {

// Signed 64-bit, so that x - 5 near the left or top border goes negative and is clamped instead of
// wrapping.
constexpr int64_t kModeRadius = 5;

// Fills hole (x, y) from its window; hist (1023 bins) is all zero on entry
// and on return: only the bins of the window's values are touched.
void FillHoleByMode(uint16_t* map, uint32_t width, uint32_t height, int64_t x, int64_t y,
                    uint32_t* hist) {
  const int64_t x0 = std::max<int64_t>(x - kModeRadius, 0);
  const int64_t x1 = std::min<int64_t>(x + kModeRadius, static_cast<int64_t>(width) - 1);
  const int64_t y0 = std::max<int64_t>(y - kModeRadius, 0);
  const int64_t y1 = std::min<int64_t>(y + kModeRadius, static_cast<int64_t>(height) - 1);
  uint32_t nonZero = 0;
  for (int64_t yy = y0; yy <= y1; ++yy) {
    const uint16_t* row = map + static_cast<size_t>(yy) * width;
    for (int64_t xx = x0; xx <= x1; ++xx) {
      const uint16_t v = row[xx];
      if (v >= kInvalidDisparity) continue;
      ++hist[v];
      nonZero += v != 0;
    }
  }
  // First bin with the largest count = the smallest value of largest count.
  uint32_t best = 0;
  uint16_t mode = kInvalidDisparity;
  // Scans the window again, at most 121 pixels, instead of all 1023 bins. With 40 and 38 three
  // times each, the tie goes to 38.
  for (int64_t yy = y0; yy <= y1; ++yy) {
    const uint16_t* row = map + static_cast<size_t>(yy) * width;
    for (int64_t xx = x0; xx <= x1; ++xx) {
      const uint16_t v = row[xx];
      if (v >= kInvalidDisparity) continue;
      if (hist[v] > best || (hist[v] == best && v < mode)) {
        best = hist[v];
        mode = v;
      }
    }
  }
  for (int64_t yy = y0; yy <= y1; ++yy) {
    const uint16_t* row = map + static_cast<size_t>(yy) * width;
    for (int64_t xx = x0; xx <= x1; ++xx)
      if (row[xx] < kInvalidDisparity) hist[row[xx]] = 0;
  }
  // Zeros count towards the mode but cannot fill a hole alone: five 0s and two 40s write 0, while
  // a window of only 0s leaves 1023.
  map[static_cast<size_t>(y) * width + x] = nonZero ? mode : kInvalidDisparity;
}

}  // namespace

void FillDepthHolesByMode(uint16_t* map, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return;
  std::vector<uint32_t> hist(kInvalidDisparity, 0);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      if (map[static_cast<size_t>(y) * width + x] >= kInvalidDisparity)
        FillHoleByMode(map, width, height, x, y, hist.data());
  // In a single row of 20 with only x = 19 valid and nonzero, the forward sweep fills 14 to 18;
  // this one carries the value from 13 down to 0.
  for (uint32_t y = height; y-- > 0;)
    for (uint32_t x = width; x-- > 0;)
      if (map[static_cast<size_t>(y) * width + x] >= kInvalidDisparity)
        FillHoleByMode(map, width, height, x, y, hist.data());
}

}  // namespace dmfoq
