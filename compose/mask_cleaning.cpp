#include "compose/mask_cleaning.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dmfoq {

uint32_t ThinRunLength(uint32_t h) { return (7u * h) / 1080u; }

// "Some of the k neighbours on one side differ from c" is "the run of pixels
// equal to c next to the pixel on that side is shorter than k"; the run
// lengths are counted once per line (saturating at k), so the cost does not
// grow with k.
void RemoveThinMaskRuns(uint8_t* mask, uint32_t w, uint32_t h) {
  const uint32_t k = ThinRunLength(h);
  if (k == 0 || w <= 2 * k || h <= 2 * k) return;
  const size_t n = static_cast<size_t>(w) * h;
  const std::vector<uint8_t> snap(mask, mask + n);
  const uint32_t cap = k;  // k <= 424 for 16-bit heights

  // below[q]: equal pixels directly below q, up to the cap.
  std::vector<uint16_t> below(n, 0);
  for (size_t y = h - 1; y-- > 0;) {
    const uint8_t* cur = &snap[y * w];
    const uint8_t* nxt = cur + w;
    const uint16_t* nxtRun = &below[(y + 1) * w];
    uint16_t* run = &below[y * w];
    for (size_t x = 0; x < w; ++x)
      run[x] = cur[x] == nxt[x] ? static_cast<uint16_t>(std::min<uint32_t>(nxtRun[x] + 1u, cap)) : 0;
  }
  std::vector<uint16_t> above(w, 0), left(w), right(w);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* cur = &snap[y * w];
    if (y > 0) {
      const uint8_t* prev = cur - w;
      for (size_t x = 0; x < w; ++x)
        above[x] = cur[x] == prev[x] ? static_cast<uint16_t>(std::min<uint32_t>(above[x] + 1u, cap)) : 0;
    }
    if (y < k || y >= h - k) continue;
    left[0] = 0;
    for (size_t x = 1; x < w; ++x)
      left[x] = cur[x] == cur[x - 1] ? static_cast<uint16_t>(std::min<uint32_t>(left[x - 1] + 1u, cap)) : 0;
    right[w - 1] = 0;
    for (size_t x = w - 1; x-- > 0;)
      right[x] = cur[x] == cur[x + 1] ? static_cast<uint16_t>(std::min<uint32_t>(right[x + 1] + 1u, cap)) : 0;
    const uint16_t* down = &below[y * w];
    uint8_t* dst = mask + y * w;
    for (size_t x = k; x < w - k; ++x) {
      if (cur[x] == 0) continue;
      const bool horizontal = left[x] < cap && right[x] < cap;
      const bool vertical = above[x] < cap && down[x] < cap;
      if (horizontal || vertical) dst[x] = 0;
    }
  }
}

}  // namespace dmfoq
