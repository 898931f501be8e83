#include "compose/mask_cleaning.h"

#include <algorithm>
#include <vector>

namespace dmfoq {

uint32_t ThinRunLength(uint32_t h) { return (7u * h) / 1080u; }

// The rule as written, one row of centres at a time: for each distance
// i = 1 .. k the four neighbours at that distance are compared with the
// centre across the whole row, so every loop runs over a row and vectorises.
// The cost is 4k byte compares a pixel: k is 7 at 1080 lines and 12 on a
// portrait plane of 1920 lines. Taller planes come only from narrow inputs
// that are their own working size (below 1920 x 1080 in area, and wider than
// 2k or nothing is done), which bounds k by about 80.
void RemoveThinMaskRuns(uint8_t* mask, uint32_t w, uint32_t h) {
  const uint32_t k = ThinRunLength(h);
  if (k == 0 || w <= 2 * k || h <= 2 * k) return;
  const size_t width = w, n = width * h;
  const std::vector<uint8_t> snap(mask, mask + n);
  const size_t len = width - 2 * k;  // centres k .. w-k-1 of a row
  // differs[d][x]: some neighbour of centre x on side d (left, right, up,
  // down) differs from it.
  std::vector<uint8_t> differs(4 * len);
  uint8_t* __restrict left = differs.data();
  uint8_t* __restrict right = left + len;
  uint8_t* __restrict up = right + len;
  uint8_t* __restrict down = up + len;
  for (size_t y = k; y < h - k; ++y) {
    const uint8_t* __restrict c = snap.data() + y * width + k;
    std::fill(differs.begin(), differs.end(), 0);
    for (size_t i = 1; i <= k; ++i) {
      const uint8_t* __restrict l = c - i;
      const uint8_t* __restrict r = c + i;
      const uint8_t* __restrict u = c - i * width;
      const uint8_t* __restrict d = c + i * width;
      for (size_t x = 0; x < len; ++x) {
        left[x] |= l[x] != c[x];
        right[x] |= r[x] != c[x];
        up[x] |= u[x] != c[x];
        down[x] |= d[x] != c[x];
      }
    }
    // thin is 0 or 1: the centre is kept under the mask thin - 1 (0xFF) or
    // cleared (0). A zero centre stays zero either way.
    uint8_t* __restrict dst = mask + y * width + k;
    for (size_t x = 0; x < len; ++x) {
      const uint8_t thin = (left[x] & right[x]) | (up[x] & down[x]);
      dst[x] = c[x] & static_cast<uint8_t>(thin - 1);
    }
  }
}

}  // namespace dmfoq
