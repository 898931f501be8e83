#include "prep/depth_holes.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include "prep/disparity_format.h"

namespace dmfoq {
namespace {

// Writes the mean of the valid pixels among the eight neighbours of (x, y)
// into (x, y); returns false (and writes nothing) when there is none. The
// centre is a hole itself, so the 3 x 3 scan skips it without a test.
inline bool FillFromNeighbours(uint16_t* map, int32_t w, int32_t h, int32_t x, int32_t y) {
  const int32_t x0 = std::max(x - 1, 0), x1 = std::min(x + 1, w - 1);
  const int32_t y0 = std::max(y - 1, 0), y1 = std::min(y + 1, h - 1);
  uint32_t sum = 0, count = 0;
  for (int32_t yy = y0; yy <= y1; ++yy) {
    const uint16_t* row = map + static_cast<size_t>(yy) * w;
    for (int32_t xx = x0; xx <= x1; ++xx) {
      if (row[xx] != kInvalidDisparity) {
        sum += row[xx];
        ++count;
      }
    }
  }
  if (count == 0) return false;
  map[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(sum / count);
  return true;
}

}  // namespace

void FillDepthHoles(uint16_t* map, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  assert(width <= 0xFFFF && height <= 0xFFFF);
  const size_t n = static_cast<size_t>(width) * height;

  size_t holeCount = 0;
  for (size_t i = 0; i < n; ++i) {
    if (map[i] >= kInvalidDisparity) {
      map[i] = kInvalidDisparity;
      ++holeCount;
    }
  }
  if (holeCount == 0) return;

  std::vector<uint16_t> rows(holeCount), cols(holeCount);
  size_t k = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = map + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      if (row[x] == kInvalidDisparity) {
        rows[k] = static_cast<uint16_t>(y);
        cols[k] = static_cast<uint16_t>(x);
        ++k;
      }
    }
  }

  // Forward pass; holes left over are moved to the front of the same lists
  // (the write index never passes the read index).
  size_t left = 0;
  for (size_t i = 0; i < holeCount; ++i) {
    if (!FillFromNeighbours(map, width, height, cols[i], rows[i])) {
      rows[left] = rows[i];
      cols[left] = cols[i];
      ++left;
    }
  }
  for (size_t i = left; i-- > 0;) FillFromNeighbours(map, width, height, cols[i], rows[i]);
}

}  // namespace dmfoq
