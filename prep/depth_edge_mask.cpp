/*
 * Thresholds the Sobel gradient of a disparity map into a 0/255 mask and derives the smaller
 * analysis mask from it. BuildDepthEdgeMask owns the ring and gives each interior row to
 * SobelEdgeRow; the task ties both to the session's working size, which must be set beforehand.
 */
#include "prep/depth_edge_mask.h"

#include <cstdlib>
#include <cstring>

#include "api/session_state.h"
#include "render/highlight_analysis.h"
#include "resample/resample.h"

namespace dmfoq {

void SobelEdgeRow(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint8_t* dst,
                  int32_t width, uint32_t threshold) {
  const int32_t limit = static_cast<int32_t>(threshold);
  for (int32_t x = 1; x < width - 1; ++x) {
    const int32_t gx = (above[x + 1] + 2 * row[x + 1] + below[x + 1]) -
                       (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
    const int32_t gy = (above[x - 1] + 2 * above[x] + above[x + 1]) -
                       (below[x - 1] + 2 * below[x] + below[x + 1]);
    // The u16 samples promote to int, so the sum is at most 8 * 65535 = 524280 and cannot
    // overflow.
    const int32_t magnitude = std::abs(gx) + std::abs(gy);
    dst[x] = magnitude > limit ? 255 : 0;
  }
}

void BuildDepthEdgeMask(uint8_t* mask, const uint16_t* map, int32_t width, int32_t height,
                        uint16_t threshold) {
  if (width <= 0 || height <= 0) return;
  const size_t w = static_cast<size_t>(width);
  if (width < 3 || height < 3) {
    std::memset(mask, 0, w * height);
    return;
  }
  std::memset(mask, 0, w);
  for (int32_t y = 1; y < height - 1; ++y) {
    uint8_t* dst = mask + y * w;
    const uint16_t* m = map + y * w;
    SobelEdgeRow(m - w, m, m + w, dst, width, threshold);
    // SobelEdgeRow skips both end columns, and a reused buffer would still hold old bytes there.
    dst[0] = 0;
    dst[w - 1] = 0;
  }
  std::memset(mask + (height - 1) * w, 0, w);
}

void BuildDepthEdgeMaskTask(size_t workPixels, const uint16_t* workDisparity,
                            uint8_t* smallEdgeMask) {
  SessionState& s = gSession;
  s.depthEdgeMask.resize(workPixels);
  // With 64, a straight vertical step of 16 gives |Gx| = 4 * 16 = 64 and stays 0; a step of 17
  // gives 68 and is marked.
  BuildDepthEdgeMask(s.depthEdgeMask.data(), workDisparity, s.workWidth, s.workHeight, 64);
  DownscalePlaneU8(smallEdgeMask, s.depthEdgeMask.data(), s.workWidth, s.workHeight, s.smallWidth,
                   s.smallHeight);
  DilateDepthEdgeMasks(smallEdgeMask, s.smallWidth, s.smallHeight);
}

}  // namespace dmfoq
