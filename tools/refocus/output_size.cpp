/*
 * Predicts output dimensions: the full size, a fixed 1080-line size in speed mode, or the working
 * size chosen by WorkingSize.
 */
#include "output_size.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace refocus {

Size WorkingSize(int w, int h, bool speed) {
  const int longSide = std::max(w, h), shortSide = std::min(w, h);
  // Both distances fit 16 bits unsigned for sides up to 65535.
  const int d43 = std::abs((3 * longSide) / 4 - shortSide);
  const int d169 = std::abs((9 * longSide) / 16 - shortSide);
  // The nearer aspect ratio wins, ties going to 16:9. For 4000x3000, d43 is 0 and d169 is 750,
  // giving 1440x1080, or 960x720 in speed mode.
  const bool wide = d43 >= d169;
  Size work = wide ? (speed ? Size{1280, 720} : Size{1920, 1080})
                   : (speed ? Size{960, 720} : Size{1440, 1080});
  if (w < h) std::swap(work.width, work.height);
  // Inputs with fewer pixels than the chosen size keep their own dimensions.
  if (static_cast<int64_t>(w) * h < static_cast<int64_t>(work.width) * work.height) return {w, h};
  return work;
}

Size OutputSize(int fullWidth, int fullHeight, bool workingSizeOutput, bool speed) {
  if (!workingSizeOutput) return {fullWidth, fullHeight};
  if (speed && fullHeight >= 1080) {
    const bool fourByThree = fullHeight == (fullWidth / 4) * 3;
    return fourByThree ? Size{1440, 1080} : Size{1920, 1080};
  }
  return WorkingSize(fullWidth, fullHeight, speed);
}

}  // namespace refocus
