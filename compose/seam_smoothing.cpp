#include "compose/seam_smoothing.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "prep/joining_thread.h"
#include "render/level_kernels.h"
#include "render/scaled_gaussians.h"

namespace dmfoq {

namespace {

// Window centres of overlapping windows run on different threads: the flag
// store is idempotent and the level update an atomic maximum, so the result
// does not depend on the order.
inline void AtomicMaxU8(uint8_t* p, uint8_t v) {
  uint8_t cur = __atomic_load_n(p, __ATOMIC_RELAXED);
  while (cur < v && !__atomic_compare_exchange_n(p, &cur, v, true, __ATOMIC_RELAXED,
                                                 __ATOMIC_RELAXED)) {
  }
}

void SmoothBlurSeamsMarkOmp(const uint8_t* levelMap, const uint8_t* edge, int32_t w, int32_t h,
                            int32_t k, uint8_t* flags, uint8_t* levels) {
#pragma omp parallel for schedule(dynamic, 1)
  for (int32_t y = k; y < h - k; ++y) {
    for (int32_t x = k; x < w - k; ++x) {
      const size_t centre = static_cast<size_t>(y) * w + x;
      if (edge[centre] == 0) continue;
      const uint8_t c = levelMap[centre];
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
      if (!differs) continue;
      const uint8_t mean = static_cast<uint8_t>(sum / count);
      for (int32_t yy = y - k; yy <= y + k; ++yy) {
        for (int32_t xx = x - k; xx <= x + k; ++xx) {
          const size_t q = static_cast<size_t>(yy) * w + xx;
          __atomic_store_n(flags + q, static_cast<uint8_t>(1), __ATOMIC_RELAXED);
          AtomicMaxU8(levels + q, mean);
        }
      }
    }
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
  SmoothBlurSeamsMarkOmp(levelMap, depthEdgeMask, static_cast<int32_t>(w),
                         static_cast<int32_t>(h), k, flags, levels);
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
