/*
 * Spreads the distance values of masked highlight pixels over the top level's kernel shape and
 * leaves the result in HighlightPlane at working size. Both entry points run the same path and
 * differ only in the shape table they paint with. Each masked pixel first gets a mean distance,
 * which is painted into a copy of the distance plane, then smoothed and upscaled. The level radii,
 * shape tables and Gaussian taps must be built before the call.
 */
#include "render/highlight_spread.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "render/gaussian_u16.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"
#include "resample/resample.h"

namespace dmfoq {

namespace {

enum class SpreadKernel { kPattern, kDisc };

// Step 1: the mean of the window's distances that are not nearer than the pixel.
void FartherMeans(const uint8_t* mask, const uint16_t* distance, int32_t w, int32_t h, int32_t t,
                  uint16_t* a) {
  // The window reaches t pixels right and down from the pixel, but a margin of t is kept on all
  // four sides. Masked pixels in that margin keep a = 0 and are not painted later. With t = 1 and
  // distances 100, 90, 120, 141, the 90 is dropped and the mean is 361 / 3 = 120.
  for (int32_t y = t; y < h - t; ++y) {
    for (int32_t x = t; x < w - t; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (mask[i] == 0) continue;
      const uint16_t d0 = distance[i];
      uint32_t sum = 0, count = 0;
      for (int32_t yy = y; yy <= y + t; ++yy) {
        const uint16_t* row = distance + static_cast<size_t>(yy) * w;
        for (int32_t xx = x; xx <= x + t; ++xx) {
          if (row[xx] >= d0) {
            sum += row[xx];
            ++count;
          }
        }
      }
      a[i] = static_cast<uint16_t>(sum / count);  // the pixel itself always counts
    }
  }
}

void RaiseSpan(uint16_t* s, int32_t w, int32_t h, int32_t row, int32_t c0, int32_t c1,
               uint16_t value) {
  if (row < 0 || row >= h) return;
  c0 = std::max(c0, 0);
  c1 = std::min(c1, w - 1);
  uint16_t* p = s + static_cast<size_t>(row) * w;
  // Taking the maximum makes overlapping shapes independent of paint order. A span wholly outside
  // the row ends with c0 > c1 and writes nothing.
  for (int32_t c = c0; c <= c1; ++c) p[c] = std::max(p[c], value);
}

void SpreadHighlights(SpreadKernel kind, const uint8_t* mask, int32_t workW, uint32_t workH,
                      uint32_t width, uint16_t height, const uint16_t* distance) {
  const int32_t w = static_cast<int32_t>(width), h = height;
  // Serves as both the top level's table index and the window reach: LevelCount 5 gives 3.
  const int32_t t = static_cast<int32_t>(LevelCount) - 2;
  if (w <= 0 || h <= 0 || t < 0) return;  // no top level to spread with
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint16_t> a(n, 0);
  std::vector<uint16_t> s(distance, distance + n);
  FartherMeans(mask, distance, w, h, t, a.data());

  const int32_t r = static_cast<int32_t>(LevelRadius[t]);
  const uint16_t* spans = kind == SpreadKernel::kPattern ? PatternSpanLists[t] : nullptr;
  const DiscRun* runs = kind == SpreadKernel::kDisc ? DiscRunTables[t] : nullptr;
  // Without a table for the shape, the unpainted copy is still smoothed and upscaled.
  if (spans != nullptr || runs != nullptr) {
    const int32_t d = 2 * r + 1;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (mask[i] == 0 || a[i] == 0) continue;
        if (spans != nullptr) {
          for (int32_t k = 0; k < d; ++k) {
            const uint16_t* row = spans + static_cast<size_t>(k) * d;
            // row[0] counts the offsets that follow as inclusive start/end pairs. It is limited to
            // the row and made even: with d = 5, a count of 5 becomes 4, two pairs.
            const int32_t values = std::min<int32_t>(row[0], d - 1) & ~1;
            for (int32_t j = 1; j + 1 <= values; j += 2) {
              RaiseSpan(s.data(), w, h, y - r + k, x + static_cast<int16_t>(row[j]),
                        x + static_cast<int16_t>(row[j + 1]), a[i]);
            }
          }
        } else {
          for (uint32_t k = 0; k < DiscRunCount[t]; ++k) {
            const DiscRun& run = runs[k];
            for (int32_t row = y - run.hh; row <= y + run.hh; ++row) {
              RaiseSpan(s.data(), w, h, row, x + run.x0, x + run.x0 + run.len - 1, a[i]);
            }
          }
        }
      }
    }
  }

  GaussianBlurU16Threaded(s.data(), w, h, static_cast<int32_t>(LevelRadius[0]), LevelGaussians[0]);
  // An existing plane is reused, so it must already hold workW x workH samples.
  if (HighlightPlane == nullptr) {
    HighlightPlane = static_cast<uint16_t*>(
        std::malloc(static_cast<size_t>(workW) * workH * sizeof(uint16_t)));
  }
  if (HighlightPlane != nullptr) {
    UpscalePlaneU16(HighlightPlane, s.data(), w, h, workW, static_cast<int32_t>(workH));
  }
}

}  // namespace

void SpreadHighlightsPattern(const uint8_t* mask, int32_t workW, uint32_t workH, uint32_t w,
                             uint16_t h, const uint16_t* distance) {
  SpreadHighlights(SpreadKernel::kPattern, mask, workW, workH, w, h, distance);
}

void SpreadHighlightsDisc(const uint8_t* mask, int32_t workW, uint32_t workH, uint32_t w,
                          uint16_t h, const uint16_t* distance) {
  SpreadHighlights(SpreadKernel::kDisc, mask, workW, workH, w, h, distance);
}

}  // namespace dmfoq
