// Blur levels and their kernel tables.
//
// Gaussian of radius r (every level, and the scaled kernels):
//   sigma = r * 0.33333334f, c = (float)(0.3989422804014327 / sigma),
//   k = 0.5f / sigma^2, tap(x) = trunc(expf(-(x^2 * k)) * (c * 1024)),
//   x = -r .. r, all in single precision; Q10, so the taps sum to a little
//   under 1024 (1020 for r = 2).
// Disc of radius r: column x spans rows -hh(x) .. hh(x) with
//   hh(x) = floor(sin(acos(x / (r + 0.5))) * (r + 0.5)) in single precision;
//   neighbouring columns of equal hh form one run.
// Pattern kernel of radius r: the 34 x 34 shape resized to d x d (d = 2r + 1)
//   with the generic area resampler; a pixel below 128 is inside.
#include "render/level_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/session_state.h"
#include "resample/resample.h"

namespace dmfoq {

uint8_t LevelCount = 0;
uint32_t LevelRadius[kLevelTableSize] = {};
uint16_t* LevelGaussians[kLevelTableSize] = {};
DiscRun* DiscRunTables[kLevelTableSize] = {};
uint32_t DiscRunCount[kLevelTableSize] = {};
DiscEdgeStep* DiscLeftEdgeSteps[kLevelTableSize] = {};
DiscEdgeStep* DiscRightEdgeSteps[kLevelTableSize] = {};
uint16_t DiscEdgeStepCount[kLevelTableSize] = {};
uint16_t* PatternSpanLists[kLevelTableSize] = {};

namespace {

template <typename T>
T* AllocateArray(size_t count) {
  return static_cast<T*>(std::malloc(count * sizeof(T)));
}

template <typename T>
void FreeSlot(T*& slot) {
  std::free(slot);
  slot = nullptr;
}

// Level count and radii shared by both builders: the only place that bounds
// them, so every reader of LevelCount (renderers, storage, composition, seam
// smoothing) sees at most the levels the per-level tables exist for. A zero
// step yields no blurred level.
void SetLevelRadii(int32_t maxBlur) {
  const int32_t blur = std::min(std::max(maxBlur, 0), 255);
  const int32_t step = gSession.LevelStep;
  auto radius = [&](int32_t i) { return (i + 1) * step + blur % step; };
  int32_t n = 1;
  if (step > 0) {
    n = std::min(blur / step + 1, kMaxLevelCount);
    while (n > 1 && radius(n - 2) > kMaxLevelRadius) --n;  // radii grow with the level
  }
  LevelCount = static_cast<uint8_t>(n);
  for (int32_t i = 0; i < kLevelTableSize; ++i) {
    LevelRadius[i] = i < n - 1 ? static_cast<uint32_t>(radius(i)) : 0u;
  }
}

// A builder normally runs right after the release; tables of an earlier
// build that were not released are freed here rather than leaked.
void FreeLevelTables(int32_t i) {
  FreeSlot(LevelGaussians[i]);
  FreeSlot(DiscRunTables[i]);
  FreeSlot(DiscLeftEdgeSteps[i]);
  FreeSlot(DiscRightEdgeSteps[i]);
  FreeSlot(PatternSpanLists[i]);
  DiscRunCount[i] = 0;
  DiscEdgeStepCount[i] = 0;
}

void BuildLevelGaussian(int32_t i) {
  const int32_t r = static_cast<int32_t>(LevelRadius[i]);
  LevelGaussians[i] = AllocateArray<uint16_t>(2 * static_cast<size_t>(r) + 1);
  BuildGaussianTaps(r, LevelGaussians[i]);
}

int32_t DiscHalfHeight(int32_t x, int32_t r) {
  const float half = static_cast<float>(2 * r + 1) * 0.5f;
  const float q = static_cast<float>(x) / half;
  if (q > 1.0f || q < -1.0f) return 0;
  return static_cast<int32_t>(std::floor(std::sin(std::acos(q)) * half));
}

// Runs of the disc of radius r into runs (room for 2r + 1); returns the count.
uint32_t BuildDiscRuns(int32_t r, DiscRun* runs) {
  uint32_t count = 0;
  int32_t x0 = -r;
  int32_t previous = 0;
  for (int32_t x = -r; x <= r + 1; ++x) {
    const int32_t hh = DiscHalfHeight(x, r);
    if (x != -r && hh != previous) {
      runs[count++] = DiscRun{static_cast<int16_t>(x0), static_cast<int16_t>(previous),
                              static_cast<int16_t>(x - x0), static_cast<int16_t>(2 * previous + 1)};
      x0 = x;
    }
    previous = hh;
  }
  return count;
}

DiscEdgeStep MakeStep(int32_t column, int32_t halfHeight, int32_t step) {
  return DiscEdgeStep{static_cast<int16_t>(column), static_cast<uint16_t>(halfHeight),
                      static_cast<int16_t>(step)};
}

// Left and right edge steps from the c runs R; each list gets room for c + 1.
void BuildDiscEdgeSteps(const DiscRun* R, uint32_t c, DiscEdgeStep* left, DiscEdgeStep* right) {
  const uint32_t m = c / 2;
  left[0] = MakeStep(R[0].x0 - 1, R[0].hh, 0);
  for (uint32_t k = 1; k <= m; ++k) {
    left[k] = MakeStep(R[k].x0 - 1, R[k].hh, (R[k].height - R[k - 1].height) / 2);
  }
  for (uint32_t j = 0; j + 2 <= c - m; ++j) {
    const uint32_t k = m + 1 + j;
    right[j] = MakeStep(R[k].x0 - 1, R[k - 1].hh, (R[k - 1].height - R[k].height) / 2);
  }
  // The last entry is the disc's last column (the last run's only column
  // for every radius above 1).
  const DiscRun& last = R[c - 1];
  right[c - m - 1] = MakeStep(last.x0 + last.len - 1, last.hh, 0);
}

}  // namespace

void BuildGaussianTaps(int32_t r, uint16_t* out) {
  if (r <= 0) {
    // sigma 0 has no Gaussian: a single tap of 0 (its sum 0 marks the level
    // as one that smoothing leaves alone).
    out[0] = 0;
    return;
  }
  const float sigma = static_cast<float>(r) * 0.33333334f;
  const float c = static_cast<float>(0.3989422804014327 / static_cast<double>(sigma));
  const float k = 0.5f / (sigma * sigma);
  const float scale = c * 1024.0f;
  for (int32_t x = -r; x <= r; ++x) {
    const float e = std::exp(-(static_cast<float>(x * x) * k));
    out[x + r] = static_cast<uint16_t>(static_cast<int32_t>(e * scale));
  }
}

void BuildDiscKernels(int32_t maxBlur) {
  SetLevelRadii(maxBlur);
  for (int32_t i = 0; i < kLevelTableSize; ++i) FreeLevelTables(i);
  for (int32_t i = 0; i < LevelCount - 1; ++i) {
    const int32_t r = static_cast<int32_t>(LevelRadius[i]);
    BuildLevelGaussian(i);
    // At most one run per column, and one edge step per run plus one.
    const size_t runCapacity = 2 * static_cast<size_t>(r) + 1;
    DiscRunTables[i] = AllocateArray<DiscRun>(runCapacity);
    DiscLeftEdgeSteps[i] = AllocateArray<DiscEdgeStep>(runCapacity + 1);
    DiscRightEdgeSteps[i] = AllocateArray<DiscEdgeStep>(runCapacity + 1);
    const uint32_t c = BuildDiscRuns(r, DiscRunTables[i]);
    DiscRunCount[i] = c;
    BuildDiscEdgeSteps(DiscRunTables[i], c, DiscLeftEdgeSteps[i], DiscRightEdgeSteps[i]);
    DiscEdgeStepCount[i] = static_cast<uint16_t>(c / 2 + 1);
  }
}

void BuildPatternSpanTable(const uint8_t* mask, int32_t maskW, int32_t maskH, int32_t d,
                           uint16_t* out) {
  if (mask == nullptr || out == nullptr || d <= 0 || maskW <= 0 || maskH <= 0) return;
  const size_t side = static_cast<size_t>(d);
  std::vector<uint8_t> kernel(side * side);
  if (maskW == d && maskH == d) {
    std::memcpy(kernel.data(), mask, kernel.size());
  } else {
    ResizeParams params;
    InitResizeParams(&params, maskW, maskH, d, d);
    ResamplePlaneU8(kernel.data(), mask, maskW, maskH, d, d, maskW, d, params);
  }
  const int32_t r = d / 2;
  std::fill(out, out + side * side, static_cast<uint16_t>(255));
  for (int32_t y = 0; y < d; ++y) {
    const uint8_t* row = kernel.data() + static_cast<size_t>(y) * side;
    uint16_t* list = out + static_cast<size_t>(y) * side;
    // A row holds d - 1 boundary values; a span that would not fit in full
    // (only possible for a shape more ragged than a row of one-pixel gaps)
    // is dropped rather than written past the row.
    int32_t count = 0;
    int32_t start = 0;
    bool inside = false;
    for (int32_t x = 0; x <= d; ++x) {
      const bool in = x < d && row[x] < 128;
      if (in && !inside) start = x;
      if (!in && inside && count + 2 <= d - 1) {
        list[1 + count] = static_cast<uint16_t>(start - r);
        list[2 + count] = static_cast<uint16_t>(x - 1 - r);
        count += 2;
      }
      inside = in;
    }
    list[0] = static_cast<uint16_t>(count);
  }
}

uint32_t DiscKernelPixelCount(int32_t level) {
  if (level < 1 || level > kLevelTableSize || DiscRunTables[level - 1] == nullptr) return 0;
  uint32_t pixels = 0;
  const DiscRun* runs = DiscRunTables[level - 1];
  for (uint32_t k = 0; k < DiscRunCount[level - 1]; ++k) {
    pixels += static_cast<uint32_t>(runs[k].len) * static_cast<uint32_t>(runs[k].height);
  }
  return pixels;
}

uint32_t PatternKernelPixelCount(int32_t level) {
  if (level < 1 || level > kLevelTableSize || PatternSpanLists[level - 1] == nullptr) return 0;
  const int32_t d = 2 * static_cast<int32_t>(LevelRadius[level - 1]) + 1;
  uint32_t pixels = 0;
  for (int32_t k = 0; k < d; ++k) {
    const uint16_t* row = PatternSpanLists[level - 1] + static_cast<size_t>(k) * d;
    const int32_t values = std::min<int32_t>(row[0], d - 1) & ~1;
    for (int32_t i = 1; i + 1 <= values; i += 2) {
      const int32_t a = static_cast<int16_t>(row[i]), b = static_cast<int16_t>(row[i + 1]);
      if (a <= b) pixels += static_cast<uint32_t>(b - a + 1);
    }
  }
  return pixels;
}

void BuildPatternKernels(int32_t maxBlur) {
  SetLevelRadii(maxBlur);
  for (int32_t i = 0; i < kLevelTableSize; ++i) FreeLevelTables(i);
  const PatternSelection& pattern = gSession.pattern;
  for (int32_t i = 0; i < LevelCount - 1; ++i) {
    BuildLevelGaussian(i);
    // Without a selected shape there is no kernel to describe: the slot
    // stays null.
    if (pattern.mask == nullptr || pattern.maskWidth == 0 || pattern.maskHeight == 0) continue;
    const int32_t d = 2 * static_cast<int32_t>(LevelRadius[i]) + 1;
    PatternSpanLists[i] = AllocateArray<uint16_t>(static_cast<size_t>(d) * d);
    BuildPatternSpanTable(pattern.mask, pattern.maskWidth, pattern.maskHeight, d,
                          PatternSpanLists[i]);
  }
}

}  // namespace dmfoq
