#include "compose/seam_smoothing.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "prep/joining_thread.h"
#include "render/level_kernels.h"
#include "render/scaled_gaussians.h"

namespace dmfoq {

namespace {

// Marking. A window that marks gives every pixel in it flag 1 and raises its
// level to the window's mean; windows of nearby centres overlap. Instead of
// threads updating the shared pixels with an atomic maximum (every update of
// the overlap contends for the same cache lines), each centre first stores
// its window's mean (0 when it marks nothing), and then every pixel takes the
// maximum over the centres within k of it in both directions: the same flags
// and levels, each written by one thread, whatever the order.

// The mean of the nonzero levels of the window at (x, y) when one of them
// differs from the centre's level, else 0. The mean of nonzero levels is at
// least 1, so 0 always means "marks nothing".
inline uint8_t WindowMean(const uint8_t* levelMap, int32_t w, int32_t x, int32_t y, int32_t k) {
  const uint8_t c = levelMap[static_cast<size_t>(y) * w + x];
  uint32_t sum = 0, count = 0;
  bool differs = false;
  for (int32_t yy = y - k; yy <= y + k; ++yy) {
    const uint8_t* row = levelMap + static_cast<size_t>(yy) * w;
    for (int32_t xx = x - k; xx <= x + k; ++xx) {
      const uint8_t v = row[xx];
      sum += v;
      if (v != 0) {
        ++count;
        differs |= v != c;
      }
    }
  }
  return differs ? static_cast<uint8_t>(sum / count) : 0;
}

// rowMax[x] = the largest of v[x-k .. x+k] inside the row.
void RowMaximum(const uint8_t* __restrict v, uint8_t* __restrict rowMax, int32_t w, int32_t k) {
  const int32_t lo = std::min(k, w), hi = std::max(w - k, lo);
  auto clamped = [&](int32_t x) {
    uint8_t m = 0;
    for (int32_t j = std::max(x - k, 0); j <= std::min(x + k, w - 1); ++j) m = std::max(m, v[j]);
    rowMax[x] = m;
  };
  for (int32_t x = 0; x < lo; ++x) clamped(x);
  for (int32_t x = hi; x < w; ++x) clamped(x);
  for (int32_t x = lo; x < hi; ++x) rowMax[x] = v[x - k];
  for (int32_t j = 1 - k; j <= k; ++j)
    for (int32_t x = lo; x < hi; ++x) rowMax[x] = std::max(rowMax[x], v[x + j]);
}

// Over the centre rows k .. h-k-1: the window means of the row's centres
// (depth-edge pixels k .. w-k-1) into means, which is zero on entry, and the
// row's maximum over k to either side into rowMax. Only the row itself is
// written, so the row maximum can follow at once.
void SmoothBlurSeamsMarkOmp(const uint8_t* levelMap, const uint8_t* edge, int32_t w, int32_t h,
                            int32_t k, uint8_t* means, uint8_t* rowMax) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = k; y < h - k; ++y) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int32_t x = k; x < w - k; ++x)
      if (edge[row + x] != 0) means[row + x] = WindowMean(levelMap, w, x, y, k);
    RowMaximum(means + row, rowMax + row, w, k);
  }
}

// The means spread over the windows: levels[q] = the largest mean of the
// centres within k of q in both directions (the column maximum of rowMax),
// flags[q] = 1 where that is not 0.
void SpreadWindowMeansOmp(const uint8_t* rowMax, int32_t w, int32_t h, int32_t k, uint8_t* flags,
                          uint8_t* levels) {
  const size_t sw = static_cast<size_t>(w);
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* __restrict lv = levels + y * sw;
    uint8_t* __restrict fl = flags + y * sw;
    const int32_t y0 = std::max(y - k, 0), y1 = std::min(y + k, h - 1);
    std::memcpy(lv, rowMax + y0 * sw, sw);
    for (int32_t yy = y0 + 1; yy <= y1; ++yy) {
      const uint8_t* __restrict m = rowMax + yy * sw;
      for (size_t x = 0; x < sw; ++x) lv[x] = std::max(lv[x], m[x]);
    }
    for (size_t x = 0; x < sw; ++x) fl[x] = static_cast<uint8_t>(std::min<uint8_t>(lv[x], 1));
  }
}

void SmoothBlurSeamsCopyFlaggedOmp(const uint8_t* flags, const uint8_t* levels, int32_t w,
                                   int32_t h, uint8_t* levelCopy) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = 0; y < h; ++y) {
    const size_t row = static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x)
      if (flags[row + x]) levelCopy[row + x] = levels[row + x];
  }
}

// One filtered sample along a line of `len` samples spaced `stride` apart;
// `pos` is the sample's position on the line. Outside the border bands every
// tap lies inside the line; inside a band a sample whose taps all lie inside
// gets the same value from the table as from the division by the full weight,
// so the test is on the taps themselves.
inline uint8_t FilterSample(const uint8_t* line, int32_t pos, int32_t len, size_t stride,
                            int32_t r, const uint16_t* g, const uint8_t* div) {
  if (pos - r >= 0 && pos + r < len) {
    uint32_t sum = 0;
    const uint8_t* s = line + static_cast<ptrdiff_t>(pos - r) * static_cast<ptrdiff_t>(stride);
    for (int32_t j = 0; j <= 2 * r; ++j) sum += g[j] * s[static_cast<size_t>(j) * stride];
    return div[sum];
  }
  uint32_t sum = 0, weight = 0;
  for (int32_t j = 0; j <= 2 * r; ++j) {
    const int32_t q = pos - r + j;
    if (q < 0 || q >= len) continue;
    sum += g[j] * line[static_cast<size_t>(q) * stride];
    weight += g[j];
  }
  return weight != 0 ? static_cast<uint8_t>(sum / weight) : line[static_cast<size_t>(pos) * stride];
}

struct SeamPass {
  const SeamKernels* kernels;
  const uint8_t* flags;
  const uint8_t* levelCopy;
  int32_t w, h, band;
  size_t n;
};

// Radius of a flagged pixel's smoothing level, 0 when it is not filtered.
inline int32_t SmoothingRadius(const SeamPass& s, size_t q, uint32_t* level) {
  if (!s.flags[q]) return 0;
  const uint32_t L = std::min<uint32_t>(s.levelCopy[q], s.kernels->levels - 1);
  *level = L;
  if (s.kernels->gaussian[L] == nullptr || s.kernels->sumDivTable[L] == nullptr) return 0;
  return static_cast<int32_t>(s.kernels->radius[L]);
}

void HorizontalRow(const SeamPass& s, const uint8_t* src, uint8_t* dst, int32_t y) {
  const size_t row = static_cast<size_t>(y) * s.w;
  for (int32_t x = 0; x < s.w; ++x) {
    uint32_t L = 0;
    const int32_t r = SmoothingRadius(s, row + x, &L);
    if (r <= 0) continue;
    for (int c = 0; c < 3; ++c) {
      const uint8_t* line = src + c * s.n + row;
      dst[c * s.n + row + x] = FilterSample(line, x, s.w, 1, r, s.kernels->gaussian[L],
                                            s.kernels->sumDivTable[L]);
    }
  }
}

void VerticalRow(const SeamPass& s, const uint8_t* src, uint8_t* dst, int32_t y) {
  const size_t row = static_cast<size_t>(y) * s.w;
  for (int32_t x = 0; x < s.w; ++x) {
    uint32_t L = 0;
    const int32_t r = SmoothingRadius(s, row + x, &L);
    if (r <= 0) continue;
    for (int c = 0; c < 3; ++c) {
      const uint8_t* column = src + c * s.n + x;
      dst[c * s.n + row + x] = FilterSample(column, y, s.h, static_cast<size_t>(s.w), r,
                                            s.kernels->gaussian[L], s.kernels->sumDivTable[L]);
    }
  }
}

void SmoothBlurSeamsHorizontalOmp(const SeamPass& s, const uint8_t* src, uint8_t* dst) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = 0; y < s.h; ++y) HorizontalRow(s, src, dst, y);
}

void SmoothBlurSeamsVerticalOmp(const SeamPass& s, const uint8_t* src, uint8_t* dst) {
  const int32_t top = std::min(s.band, s.h);
  const int32_t bottom = std::max(s.h - s.band, top);
  for (int32_t y = 0; y < top; ++y) VerticalRow(s, src, dst, y);
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = top; y < bottom; ++y) VerticalRow(s, src, dst, y);
  for (int32_t y = bottom; y < s.h; ++y) VerticalRow(s, src, dst, y);
}

void SmoothBlurSeamsCopyScratchTask(const uint8_t* composed, uint8_t* out, size_t bytes) {
  std::memcpy(out, composed, bytes);
}

void SmoothBlurSeamsCopyTempTask(const uint8_t* composed, uint8_t* temp, size_t bytes) {
  std::memcpy(temp, composed, bytes);
}

void SmoothBlurSeamsClearMapTask(uint8_t* flags, size_t bytes) { std::memset(flags, 0, bytes); }


}  // namespace

SeamKernels SessionSeamKernels() {
  SeamKernels k;
  k.levels = ScaledKernels.scaledRadius != nullptr ? ScaledKernels.levelCount : 0;
  k.radius = ScaledKernels.scaledRadius;
  k.gaussian = ScaledKernels.scaledGaussian;
  k.sumDivTable = ScaledKernels.sumDivTable;
  return k;
}

void MarkBlurSeams(const uint8_t* levelMap, const uint8_t* depthEdgeMask, uint32_t w, uint32_t h,
                   uint8_t* flags, uint8_t* levels) {
  const int32_t k = static_cast<int32_t>((3u * h) / 1080u);
  if (k == 0) return;
  const int32_t iw = static_cast<int32_t>(w), ih = static_cast<int32_t>(h);
  const size_t n = static_cast<size_t>(w) * h;
  // The row maxima of the rows that hold no centre are 0.
  std::unique_ptr<uint8_t[]> rowMax(new uint8_t[n]);
  const size_t band = std::min<size_t>(static_cast<size_t>(k) * w, n);
  std::memset(rowMax.get(), 0, band);
  std::memset(rowMax.get() + (n - band), 0, band);
  SmoothBlurSeamsMarkOmp(levelMap, depthEdgeMask, iw, ih, k, levels, rowMax.get());
  SpreadWindowMeansOmp(rowMax.get(), iw, ih, k, flags, levels);
}

void SmoothBlurSeamsWith(const SeamKernels& kernels, const uint8_t* composed, uint8_t* out,
                         uint32_t w, uint32_t h, const uint8_t* levelMap,
                         const uint8_t* depthEdgeMask) {
  const size_t n = static_cast<size_t>(w) * h;
  const size_t bytes = 3 * n;
  if (n == 0) return;
  if (kernels.levels == 0) {
    std::memcpy(out, composed, bytes);
    return;
  }
  std::unique_ptr<uint8_t[]> flags(new uint8_t[n]);
  std::unique_ptr<uint8_t[]> levels(new uint8_t[n]);
  std::unique_ptr<uint8_t[]> levelCopy(new uint8_t[n]);
  std::unique_ptr<uint8_t[]> temp(new uint8_t[bytes]);
  {
    JoiningThread copyOut(SmoothBlurSeamsCopyScratchTask, composed, out, bytes);
    JoiningThread copyTemp(SmoothBlurSeamsCopyTempTask, composed, temp.get(), bytes);
    JoiningThread clear(SmoothBlurSeamsClearMapTask, flags.get(), n);
    std::memset(levels.get(), 0, n);
    copyOut.Join();
    copyTemp.Join();
    clear.Join();
  }
  MarkBlurSeams(levelMap, depthEdgeMask, w, h, flags.get(), levels.get());
  SmoothBlurSeamsCopyFlaggedOmp(flags.get(), levels.get(), static_cast<int32_t>(w),
                                static_cast<int32_t>(h), levelCopy.get());

  SeamPass s;
  s.kernels = &kernels;
  s.flags = flags.get();
  s.levelCopy = levelCopy.get();
  s.w = static_cast<int32_t>(w);
  s.h = static_cast<int32_t>(h);
  s.band = static_cast<uint8_t>(kernels.radius[kernels.levels - 1]);
  s.n = n;
  SmoothBlurSeamsHorizontalOmp(s, composed, temp.get());
  SmoothBlurSeamsVerticalOmp(s, temp.get(), out);
}

void SmoothBlurSeams(const uint8_t* composed, uint8_t* out, uint32_t w, uint32_t h,
                     const uint8_t* levelMap, const uint8_t* depthEdgeMask) {
  SmoothBlurSeamsWith(SessionSeamKernels(), composed, out, w, h, levelMap, depthEdgeMask);
}

}  // namespace dmfoq
