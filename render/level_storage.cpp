// Level image storage and the one release point of every per-capture table
// of level rendering.
//
// Each level image is one malloc block of 3N bytes (Y, Cb, Cr back to back).
// Several slots may point into the same block (the shared level 0, the box
// family's top slot), so the release frees every distinct block exactly once
// by its Y pointer instead of relying on the level count to know the aliases.
#include "render/level_storage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "render/highlight_analysis.h"
#include "render/level_kernels.h"
#include "render/scaled_gaussians.h"

namespace dmfoq {

LevelPyramidTables LevelPyramid = {};
uint16_t* HighlightPlane = nullptr;

namespace {

LevelFamily* const kFamilies[3] = {&LevelPyramid.box, &LevelPyramid.plain,
                                   &LevelPyramid.extended};

void SetSlot(LevelFamily& family, int32_t level, uint8_t* block, size_t n) {
  family.y[level] = block;
  family.cb[level] = block + n;
  family.cr[level] = block + 2 * n;
}

uint8_t* AllocateImage(size_t n) { return static_cast<uint8_t*>(std::malloc(3 * n)); }

void ReleaseLevelImages() {
  // Gather the distinct blocks first, then free each once.
  constexpr int kMaxBlocks = 3 * kPyramidSlots;
  uint8_t* blocks[kMaxBlocks];
  int count = 0;
  for (LevelFamily* family : kFamilies) {
    for (int32_t level = 0; level < kPyramidSlots; ++level) {
      uint8_t* block = family->y[level];
      bool seen = block == nullptr;
      for (int k = 0; k < count && !seen; ++k) seen = blocks[k] == block;
      if (!seen) blocks[count++] = block;
    }
    std::memset(family, 0, sizeof(*family));
  }
  for (int k = 0; k < count; ++k) std::free(blocks[k]);
}

template <typename T>
void FreeSlot(T*& slot) {
  std::free(slot);
  slot = nullptr;
}

}  // namespace

void AllocateLevelImages(const uint8_t* work444, uint32_t planeSize) {
  ReleaseLevelImages();
  const size_t n = planeSize;
  // The slot tables hold kPyramidSlots levels; the builders never set more
  // than kMaxLevelCount, and a larger stored count must not write past them.
  const int32_t levels = std::min<int32_t>(LevelCount, kMaxLevelCount);

  uint8_t* level0 = AllocateImage(n);
  if (work444 != nullptr && n != 0) std::memcpy(level0, work444, 3 * n);
  for (LevelFamily* family : kFamilies) SetSlot(*family, 0, level0, n);

  for (int32_t level = 1; level <= levels - 2; ++level) {
    for (LevelFamily* family : kFamilies) SetSlot(*family, level, AllocateImage(n), n);
  }
  // The top level (a blurred one only when there are two levels or more):
  // plain and extended blocks; the box family's slot is set by its renderer.
  if (levels >= 2) {
    SetSlot(LevelPyramid.plain, levels - 1, AllocateImage(n), n);
    SetSlot(LevelPyramid.extended, levels - 1, AllocateImage(n), n);
  }
}

void ReleaseLevelResources() {
  ReleaseLevelImages();

  for (int32_t i = 0; i < kLevelTableSize; ++i) {
    FreeSlot(LevelGaussians[i]);
    FreeSlot(DiscRunTables[i]);
    FreeSlot(DiscLeftEdgeSteps[i]);
    FreeSlot(DiscRightEdgeSteps[i]);
    FreeSlot(PatternSpanLists[i]);
    DiscRunCount[i] = 0;
    DiscEdgeStepCount[i] = 0;
  }

  FreeSlot(HighlightPlane);

  for (int32_t level = 0; level < kPyramidSlots; ++level) {
    FreeSlot(HighlightCoverage[level]);
    FreeSlot(DilatedEdgeMasks[level]);
  }

  ReleaseScaledGaussianKernels();
}

}  // namespace dmfoq
