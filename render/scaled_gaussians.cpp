// Level Gaussians at the working scale. Radii are taken as radii at a
// 1080-line reference: R = (workH * LevelRadius[L]) / 1080, truncated; the
// taps follow the level Gaussian formula (BuildGaussianTaps). Each level also
// gets a table of v / S (S = sum of its taps, truncated, low 8 bits) for
// v < 255 * 2048, so that the seam smoothing divides by a lookup.
#include "render/scaled_gaussians.h"

#include <omp.h>

#include <algorithm>
#include <cstdlib>

namespace dmfoq {

ScaledKernelTables ScaledKernels;

void ReleaseScaledGaussianKernels() {
  std::free(ScaledKernels.scaledRadius);
  ScaledKernels.scaledRadius = nullptr;
  for (int32_t L = 0; L < kLevelTableSize; ++L) {
    std::free(ScaledKernels.scaledGaussian[L]);
    ScaledKernels.scaledGaussian[L] = nullptr;
    delete[] ScaledKernels.sumDivTable[L];
    ScaledKernels.sumDivTable[L] = nullptr;
  }
  ScaledKernels.levelCount = 0;
}

void BuildScaledGaussianKernels(uint32_t workH) {
  ReleaseScaledGaussianKernels();
  // The per-level sums live in a fixed array of kScaledKernelLevels entries.
  const int32_t m = std::min(static_cast<int32_t>(LevelCount) - 1, kScaledKernelLevels);
  if (m <= 0) return;

  ScaledKernels.scaledRadius = static_cast<uint32_t*>(std::malloc(m * sizeof(uint32_t)));
  ScaledKernels.levelCount = static_cast<uint32_t>(m);
  for (int32_t L = 0; L < m; ++L) {
    ScaledKernels.scaledRadius[L] =
        static_cast<uint32_t>((static_cast<uint64_t>(workH) * LevelRadius[L]) / 1080u);
  }
  for (int32_t L = 0; L < m; ++L) {
    if (LevelRadius[L] == 0) continue;
    const int32_t R = static_cast<int32_t>(ScaledKernels.scaledRadius[L]);
    ScaledKernels.scaledGaussian[L] =
        static_cast<uint16_t*>(std::malloc((2 * static_cast<size_t>(R) + 1) * sizeof(uint16_t)));
    BuildGaussianTaps(R, ScaledKernels.scaledGaussian[L]);
  }

  // One level per request: the levels differ little in cost, and there are
  // only a few of them.
#pragma omp parallel
  {
#pragma omp for schedule(dynamic, 1) nowait
    for (int32_t L = 0; L < m; ++L) {
      const uint16_t* taps = ScaledKernels.scaledGaussian[L];
      const int32_t R = static_cast<int32_t>(ScaledKernels.scaledRadius[L]);
      uint32_t S = 0;
      if (taps != nullptr) {
        for (int32_t j = 0; j <= 2 * R; ++j) S += taps[j];
      }
      // A level without taps gets a zeroed table: nothing reads it, and
      // nothing uninitialised is left behind.
      uint8_t* table = S != 0 ? new uint8_t[kSumDivTableSize] : new uint8_t[kSumDivTableSize]();
      ScaledKernels.sumDivTable[L] = table;
      if (S != 0) {
        // v / S is constant on each run of S entries.
        for (size_t v = 0, q = 0; v < kSumDivTableSize; v += S, ++q) {
          std::fill(table + v, table + std::min(v + S, kSumDivTableSize), static_cast<uint8_t>(q));
        }
      }
    }
  }
}

}  // namespace dmfoq
