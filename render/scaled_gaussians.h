// Gaussians of the blur levels at the working scale, for seam smoothing.
//
//   ScaledKernels.levelCount        m = entries of scaledRadius (LevelCount - 1
//                                   when built, 0 when released).
//   ScaledKernels.scaledRadius[L]   (workH x LevelRadius[L]) / 1080 (malloc, m entries).
//   ScaledKernels.scaledGaussian[L] 2R + 1 u16 Q10 taps, R = scaledRadius[L] (malloc).
//   ScaledKernels.sumDivTable[L]    kSumDivTableSize u8: entry v = v / S (low 8
//                                   bits), S = sum of the level's taps (new[]);
//                                   left unfilled when S = 0.
// Released by ReleaseLevelResources.
#ifndef DMFOQ_RENDER_SCALED_GAUSSIANS_H_
#define DMFOQ_RENDER_SCALED_GAUSSIANS_H_

#include <cstddef>
#include <cstdint>

#include "render/level_kernels.h"

namespace dmfoq {

constexpr size_t kSumDivTableSize = 522240;  // 255 x 2048
constexpr int kScaledKernelLevels = 16;      // most levels the builder handles

struct ScaledKernelTables {
  uint32_t levelCount = 0;
  uint32_t* scaledRadius = nullptr;
  uint16_t* scaledGaussian[kLevelTableSize] = {};
  uint8_t* sumDivTable[kLevelTableSize] = {};
};

extern ScaledKernelTables ScaledKernels;

// Builds ScaledKernels for levels 1 .. LevelCount-1 (at most 16) at working
// height workH. Frees tables of an earlier build first.
void BuildScaledGaussianKernels(uint32_t workH);

// Frees and clears every ScaledKernels buffer (called by ReleaseLevelResources).
void ReleaseScaledGaussianKernels();

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_SCALED_GAUSSIANS_H_
