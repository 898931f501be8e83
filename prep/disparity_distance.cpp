/*
 * Converts disparities to distances through a table built anew on each call, so the division runs
 * once per entry and not per pixel. ConvertDisparityToDistance keeps the table on its stack and
 * tracks the extremes in the same pass.
 */
#include "prep/disparity_distance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "prep/disparity_format.h"

namespace dmfoq {

void BuildDistanceTable(uint16_t* table, int32_t mapWidth, uint16_t calibrationWidth,
                        float focalLength, float pixelPitch, float baselineScaled) {
  // Filling first lets the early returns and skipped entries below leave a complete table.
  std::fill(table, table + kDistanceTableSize, kFarDistance);
  if (mapWidth < 1) return;
  const float pitchMilli = pixelPitch * 1000.0f;
  const double s =
      (static_cast<double>(pitchMilli) * calibrationWidth / static_cast<double>(mapWidth)) * 0.001;
  const double k = static_cast<double>(focalLength * baselineScaled);
  if (!(std::isfinite(s) && s > 0.0 && std::isfinite(k) && k > 0.0)) return;
  // i = 1 .. 7 have integer disparity 0: infinitely far, already 1023.
  for (int i = 8; i < kDistanceTableSize; ++i) {
    const int n = i >> 3;
    // With k = 50 and s = 0.02, entries 32 to 39 share n = 4: 50 / 0.08 * 0.1 = 62.5, stored as
    // 62.
    const double v = k / (n * s) * 0.1;
    // v > 0 here; !(v <= 1023) also catches infinity from a subnormal s.
    if (!(v <= 1023.0)) continue;
    table[i] = static_cast<uint16_t>(static_cast<uint32_t>(v));
  }
}

void ConvertDisparityToDistance(uint16_t* out, const uint16_t* disparity, int32_t mapWidth,
                                uint32_t workWidth, uint16_t workHeight,
                                uint16_t calibrationWidth, float focalLength, float pixelPitch,
                                float baselineScaled, uint16_t* maxOut, uint16_t* minOut) {
  uint16_t table[kDistanceTableSize];
  BuildDistanceTable(table, mapWidth, calibrationWidth, focalLength, pixelPitch, baselineScaled);
  const size_t n = static_cast<size_t>(workWidth) * workHeight;
  uint16_t hi = 0, lo = kFarDistance;
  for (size_t i = 0; i < n; ++i) {
    // The clamp keeps the index inside the 1024 entries even for inputs above 1023.
    const uint16_t d = table[std::min<uint16_t>(disparity[i], kInvalidDisparity)];
    out[i] = d;
    hi = std::max(hi, d);
    lo = std::min(lo, d);
  }
  *maxOut = hi;
  *minOut = lo;
}

}  // namespace dmfoq
