// Point-highlight analysis and per-level depth-edge dilations.
//
// Highlights: the brightest `percent`/1024 of the pixels (never below luma
// 224). Outside dark scenes a morphological opening (erode by e, dilate by
// g) finds the large bright areas, and only pixels it does not cover stay
// highlights, so lamps and reflections remain while bright surfaces drop out.
//
// Coverage and dilation are square-window counts: the number of marked
// pixels within Chebyshev distance r of each pixel, computed with two 1-D
// running sums (rows, then columns) instead of painting every square.
#include "render/highlight_analysis.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/session_state.h"
#include "render/level_kernels.h"

namespace dmfoq {

uint16_t* HighlightCoverage[kPyramidSlots] = {};
uint8_t* DilatedEdgeMasks[kPyramidSlots] = {};

namespace {

// counts[p] = number of nonzero marks within Chebyshev distance r of p,
// the square clipped to the plane.
std::vector<uint32_t> SquareCounts(const std::vector<uint8_t>& marks, int32_t w, int32_t h,
                                   int32_t r) {
  r = std::min(r, std::max(w, h));  // a larger square clips to the same pixels
  const size_t W = static_cast<size_t>(w);
  std::vector<uint32_t> rows(marks.size());
  std::vector<uint32_t> prefix(std::max(w, h) + 1);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* m = marks.data() + y * W;
    uint32_t* out = rows.data() + y * W;
    prefix[0] = 0;
    for (int32_t x = 0; x < w; ++x) prefix[x + 1] = prefix[x] + (m[x] != 0);
    for (int32_t x = 0; x < w; ++x) {
      out[x] = prefix[std::min(x + r, w - 1) + 1] - prefix[std::max(x - r, 0)];
    }
  }
  std::vector<uint32_t> counts(marks.size());
  std::vector<uint32_t> column(static_cast<size_t>(h) + 1);
  for (int32_t x = 0; x < w; ++x) {
    column[0] = 0;
    for (int32_t y = 0; y < h; ++y) column[y + 1] = column[y] + rows[y * W + x];
    for (int32_t y = 0; y < h; ++y) {
      counts[y * W + x] = column[std::min(y + r, h - 1) + 1] - column[std::max(y - r, 0)];
    }
  }
  return counts;
}

template <typename T>
T* AllocatePlane(size_t n) {
  return static_cast<T*>(std::malloc(n * sizeof(T)));
}

// Levels 1 .. this: bounded by the radius table even if LevelCount is not.
int32_t BlurredLevels() { return std::min<int32_t>(LevelCount, kMaxLevelCount) - 1; }

}  // namespace

void DetectPointHighlights(uint8_t* outMask, const uint8_t* y, int32_t w, uint16_t h,
                           uint16_t percent, uint16_t workW, uint16_t workH) {
  if (outMask == nullptr || y == nullptr || w <= 0 || h == 0) return;
  const size_t W = static_cast<size_t>(w);
  const size_t n = W * h;

  uint32_t histogram[256] = {};
  for (size_t p = 0; p < n; ++p) ++histogram[y[p]];
  const uint64_t limit = (static_cast<uint64_t>(percent) * n) >> 10;
  int32_t threshold = 224;
  uint64_t atOrAbove = 0;
  for (int32_t t = 255; t >= 224; --t) {
    atOrAbove += histogram[t];
    if (atOrAbove > limit) {
      threshold = t;
      break;
    }
  }

  std::vector<uint32_t> listed;
  for (size_t p = 0; p < n; ++p) {
    const bool bright = y[p] >= threshold;
    outMask[p] = bright ? 255 : 0;
    if (bright) listed.push_back(static_cast<uint32_t>(p));
  }
  if (gSession.SceneClass == kSceneDark) return;

  // Opening radii from the analysis / working size ratio (1 and 2 at the
  // normal working size, 1 and 3 in speed mode).
  const int32_t m = std::min<int32_t>(w, h);
  const int32_t M = std::min<int32_t>(workW, workH);
  int32_t e = 1, g = 2;
  if (M > 0) {
    e = std::max((3 * m / M) & 255, 1);
    g = std::max((6 * m / M) & 255, 2);
  }

  std::vector<uint8_t> opened(outMask, outMask + n);
  std::vector<uint32_t> core;
  for (uint32_t p : listed) {
    const int32_t px = static_cast<int32_t>(p % W), py = static_cast<int32_t>(p / W);
    bool hasDark = false;
    for (int32_t yy = std::max(py - e, 0); yy <= std::min(py + e, h - 1) && !hasDark; ++yy) {
      for (int32_t xx = std::max(px - e, 0); xx <= std::min(px + e, w - 1); ++xx) {
        if (outMask[yy * W + xx] == 0) {
          hasDark = true;
          break;
        }
      }
    }
    if (hasDark) {
      opened[p] = 0;
    } else {
      core.push_back(p);
    }
  }
  for (uint32_t p : core) {
    const int32_t px = static_cast<int32_t>(p % W), py = static_cast<int32_t>(p / W);
    const int32_t x0 = std::max(px - g, 0), x1 = std::min(px + g, w - 1);
    for (int32_t yy = std::max(py - g, 0); yy <= std::min(py + g, h - 1); ++yy) {
      std::memset(opened.data() + yy * W + x0, 255, static_cast<size_t>(x1 - x0 + 1));
    }
  }
  for (uint32_t p : listed) outMask[p] = static_cast<uint8_t>(255 - opened[p]);
}

void RecolorHighlights(uint8_t* y, uint8_t* cb, uint8_t* cr, const uint8_t* mask, uint16_t w,
                       uint16_t h) {
  if (y == nullptr || cb == nullptr || cr == nullptr || mask == nullptr || w == 0 || h == 0) return;
  const size_t W = w;
  const size_t n = W * h;
  const std::vector<uint8_t> srcY(y, y + n), srcCb(cb, cb + n), srcCr(cr, cr + n);
  std::vector<uint8_t> newY(srcY), newCb(srcCb), newCr(srcCr);
  const int32_t R = std::max((5 * static_cast<int32_t>(h) / 1080) & 255, 1);

  for (size_t p = 0; p < n; ++p) {
    if (mask[p] == 0) continue;
    const int32_t px = static_cast<int32_t>(p % W), py = static_cast<int32_t>(p / W);
    uint8_t best = srcY[p];
    size_t bestPos = p;
    for (int32_t yy = std::max(py - R, 0); yy <= std::min(py + R, h - 1); ++yy) {
      for (int32_t xx = std::max(px - R, 0); xx <= std::min(px + R, w - 1); ++xx) {
        const size_t q = yy * W + xx;
        if (srcY[q] > 100 && srcY[q] < best) {
          best = srcY[q];
          bestPos = q;
        }
      }
    }
    newY[p] = srcY[bestPos];
    newCb[p] = srcCb[bestPos];
    newCr[p] = srcCr[bestPos];
  }

  if (gSession.SceneClass == kSceneDark) {
    std::memcpy(y, newY.data(), n);
    std::memcpy(cb, newCb.data(), n);
    std::memcpy(cr, newCr.data(), n);
    return;
  }
  // Other scenes mix own and recoloured value by the brightness value:
  // all own at T1, all recoloured at T4.
  const int32_t t1 = gSession.PvPara1.t1, t4 = gSession.PvPara1.t4;
  const int32_t bv = gSession.BrightnessValue;
  if (t1 == t4) return;  // no range to mix over
  auto mix = [&](uint8_t own, uint8_t recoloured) {
    const int32_t v = ((bv - t4) * own + (t1 - bv) * recoloured) / (t1 - t4);
    return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
  };
  for (size_t p = 0; p < n; ++p) {
    if (mask[p] == 0) continue;
    y[p] = mix(srcY[p], newY[p]);
    cb[p] = mix(srcCb[p], newCb[p]);
    cr[p] = mix(srcCr[p], newCr[p]);
  }
}

void CountHighlightCoverage(const uint8_t* mask, int32_t w, int32_t h) {
  if (mask == nullptr || w <= 0 || h <= 0) return;
  const size_t n = static_cast<size_t>(w) * h;
  const std::vector<uint8_t> marks(mask, mask + n);
  for (int32_t level = 1; level <= BlurredLevels(); ++level) {
    const int32_t r = static_cast<int32_t>(std::min<uint32_t>(LevelRadius[level - 1], 1u << 20));
    std::free(HighlightCoverage[level]);
    uint16_t* plane = AllocatePlane<uint16_t>(n);
    HighlightCoverage[level] = plane;
    if (r == 0) {
      std::fill(plane, plane + n, static_cast<uint16_t>(1));
      continue;
    }
    const std::vector<uint32_t> counts = SquareCounts(marks, w, h, r);
    for (size_t p = 0; p < n; ++p) plane[p] = static_cast<uint16_t>(1 + counts[p]);
  }
}

void DilateDepthEdgeMasks(const uint8_t* edgeMask, uint32_t w, uint32_t h) {
  if (edgeMask == nullptr || w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return;
  const int32_t iw = static_cast<int32_t>(w), ih = static_cast<int32_t>(h);
  const size_t W = w;
  const size_t n = W * h;
  for (int32_t level = 1; level <= BlurredLevels(); ++level) {
    const int32_t k = static_cast<int32_t>(std::min<uint32_t>(LevelRadius[level - 1] / 2, 1u << 20));
    std::free(DilatedEdgeMasks[level]);
    uint8_t* plane = AllocatePlane<uint8_t>(n);
    DilatedEdgeMasks[level] = plane;
    // Only edge pixels at least k inside every border paint.
    std::vector<uint8_t> marks(n, 0);
    for (int32_t y = k; y < ih - k; ++y) {
      for (int32_t x = k; x < iw - k; ++x) marks[y * W + x] = edgeMask[y * W + x] != 0;
    }
    const std::vector<uint32_t> counts = SquareCounts(marks, iw, ih, k);
    for (size_t p = 0; p < n; ++p) plane[p] = counts[p] != 0 ? 255 : 0;
  }
}

}  // namespace dmfoq
