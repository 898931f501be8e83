/*
 * Turns the highlight mask into two per-pixel factors that the level blurs take along with the
 * image. Both planes start neutral, and only masked pixels are raised, by luma, scene class and
 * local coverage.
 */
#include "render/highlight_weights.h"

#include <algorithm>

#include "render/gamma_tables.h"
#include "render/level_kernels.h"

namespace dmfoq {

void ComputeHighlightWeights(int32_t level, const uint16_t* yLin, const uint8_t* mask,
                             const uint16_t* coverage, uint16_t highlightWeight,
                             uint16_t sceneClass, size_t count, uint16_t* lumaWeight,
                             uint16_t* chromaGain) {
  // Filled before the coverage test, so a level without a coverage plane still hands the blur
  // usable weights of 1.
  std::fill(lumaWeight, lumaWeight + count, uint16_t{1});
  std::fill(chromaGain, chromaGain + count, uint16_t{1});
  if (coverage == nullptr) return;
  const uint32_t side = 2 * LevelRadius[level - 1] + 1;
  const int32_t area = static_cast<uint16_t>(side * side);
  const int32_t p = static_cast<int16_t>(highlightWeight);
  const bool bright = sceneClass == 0;
  for (size_t i = 0; i < count; ++i) {
    if (mask[i] == 0) continue;
    const int32_t g = CompressLinearLuma(yLin[i]);
    const int32_t q = static_cast<uint16_t>(area / std::max<int32_t>(coverage[i], 1));
    int32_t w;
    if (!bright) {
      if (g >= 100) {
        w = p * q / 100 + 1;
      } else {
        const int32_t k = g == 0 ? 10000 : 10000 / g;
        // With g = 50 and p = 60, k is 200 and t is 120; area 25 over coverage 5 gives q = 5, so w
        // = 120 * 5 / 100 + 1 = 7, against 4 for g >= 100.
        const int32_t t = static_cast<int16_t>(k * p / 100);
        w = t * q / 100 + 1;
      }
      lumaWeight[i] = static_cast<uint16_t>(w);
      chromaGain[i] = static_cast<uint16_t>(w);
    } else {
      if (g >= 201) {
        const int32_t pp = static_cast<int16_t>((20000 / g) * p / 100);
        w = pp * q / 100 + 1;
      } else {
        w = p * q / 100 + 1;
      }
      lumaWeight[i] = static_cast<uint16_t>(w);
    }
  }
}

}  // namespace dmfoq
