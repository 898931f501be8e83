/*
 * Repaints pixels near a depth step with the colour of the farthest neighbour, in full or mixed by
 * the distance gap. Pixels that are masked out, near the border or without a farther neighbour
 * keep what dst already holds, so dst must be filled beforehand.
 */
#include "render/background_extend.h"

#include <cstddef>

#include "render/level_kernels.h"

namespace dmfoq {

void ExtendBackgroundColours(int32_t level, const uint8_t* srcY, const uint8_t* srcCb,
                             const uint8_t* srcCr, const uint16_t* distance,
                             const uint8_t* edgeMask, int32_t w, int32_t h, uint8_t* dstY,
                             uint8_t* dstCb, uint8_t* dstCr) {
  if (edgeMask == nullptr || level < 1 || level > kLevelTableSize) return;
  const int32_t rad = static_cast<int32_t>(LevelRadius[level - 1] / 2);
  // Keeps the whole window inside the image, so the reads below need no bounds tests; an image
  // smaller than the window is left as it is.
  for (int32_t y = rad; y <= h - 1 - rad; ++y) {
    for (int32_t x = rad; x <= w - 1 - rad; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (edgeMask[i] == 0) continue;
      const uint16_t d0 = distance[i];
      uint16_t best = d0;
      size_t far = i;
      for (int32_t yy = y - rad; yy <= y + rad; ++yy) {
        const size_t row = static_cast<size_t>(yy) * w;
        for (int32_t xx = x - rad; xx <= x + rad; ++xx) {
          if (distance[row + xx] > best) {
            best = distance[row + xx];
            far = row + xx;
          }
        }
      }
      const int32_t s = best - d0;
      if (s > 31) {
        dstY[i] = srcY[far];
        dstCb[i] = srcCb[far];
        dstCr[i] = srcCr[far];
      } else if (s > 0) {
        // With s = 8, own 100 and far 200 this gives (24 * 100 + 8 * 200) / 32 = 125.
        dstY[i] = static_cast<uint8_t>(((32 - s) * srcY[i] + s * srcY[far]) / 32);
        dstCb[i] = static_cast<uint8_t>(((32 - s) * srcCb[i] + s * srcCb[far]) / 32);
        dstCr[i] = static_cast<uint8_t>(((32 - s) * srcCr[i] + s * srcCr[far]) / 32);
      }
    }
  }
}

}  // namespace dmfoq
