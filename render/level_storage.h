// Storage of the blurred level images and the release of every per-capture
// table of level rendering.
//
//   LevelPyramid.{box,plain,extended}.{y,cb,cr}[level]
//       plane pointers, level 0 .. LevelCount-1, working size N = workW x workH
//       u8 each. Every image is one malloc block of 3N bytes (Y, Cb = Y + N,
//       Cr = Y + 2N). Level 0 of all three families is one shared block (the
//       sharp working image); levels 1 .. n-2 have a block per family; level
//       n-1 has a block for the plain and extended families, and the box
//       family's top slot aliases its level n-2 once rendered. Other slots null.
//   HighlightPlane
//       u16 working-size distance plane (malloc by its builder, dark scenes
//       only), null when absent.
#ifndef DMFOQ_RENDER_LEVEL_STORAGE_H_
#define DMFOQ_RENDER_LEVEL_STORAGE_H_

#include <cstdint>

namespace dmfoq {

constexpr int kPyramidSlots = 34;

struct LevelFamily {
  uint8_t* y[kPyramidSlots];
  uint8_t* cb[kPyramidSlots];
  uint8_t* cr[kPyramidSlots];
};

struct LevelPyramidTables {
  LevelFamily box;
  LevelFamily plain;
  LevelFamily extended;
};

extern LevelPyramidTables LevelPyramid;
extern uint16_t* HighlightPlane;

// Allocates the level images for LevelCount levels and copies the 3N bytes
// of work444 into the shared level 0. planeSize = N. Sets every slot except
// the box family's top one. Images of an earlier capture are released first.
void AllocateLevelImages(const uint8_t* work444, uint32_t planeSize);

// Frees the level images, the kernel tables, HighlightPlane, the coverage
// and dilated edge maps and the scaled kernels, and clears their pointers.
// Safe to call again and before any capture. Leaves LevelCount, LevelRadius,
// the division tables and the edge-offset lists as they are.
void ReleaseLevelResources();

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_LEVEL_STORAGE_H_
