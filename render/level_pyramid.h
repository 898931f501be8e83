// Rendering of the level pyramid, once per capture.
//
// Every level is rendered at the analysis size (smallW x smallH) and enlarged
// to the working size into its LevelPyramid slot; bokeh levels are smoothed
// with a 3 x 3 box (border repaired) before they are enlarged.
//   box family:      slot 1 the analysis image, slot 2 after one 3 x 3 box,
//                    slot 3 after 3 x 3, 3 x 3, 5 x 5; the top slot aliases n - 2
//   plain family:    highlight-weighted bokeh of the analysis image
//   extended family: the same of a per-level copy whose pixels near depth
//                    steps took the colour of the farthest pixel close by
// Normal mode: three workers and the calling thread, each slot written by
// exactly one of them:
//   box worker       box slots 1, 2, 3, the top-slot pointers; plain slot n - 1
//   plain worker     plain slots 1 .. n - 2
//   extended worker  extended slots n - 1 and 1
//   calling thread   extended slots 2 .. n - 2
// Speed mode (RenderLevelPyramidFast): no box family, plain levels 1 .. n/2
// only (the only ones the speed-mode blend table brackets in front of the
// focus plane), and each level's Y and Cb planes smoothed and enlarged on two
// nested threads while the level's thread does Cr.
// Workers share only read-only inputs and the edge-offset lists (rebuilt
// under EdgeListMutex); their scratch is allocated before they start and
// released after they are joined.
#ifndef DMFOQ_RENDER_LEVEL_PYRAMID_H_
#define DMFOQ_RENDER_LEVEL_PYRAMID_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/level_storage.h"

namespace dmfoq {

// What every rendering thread reads (never writes) while the pyramid renders.
struct PyramidInputs {
  const uint8_t* smallY = nullptr;
  const uint8_t* smallCb = nullptr;
  const uint8_t* smallCr = nullptr;
  uint16_t workW = 0, workH = 0;
  uint16_t smallW = 0, smallH = 0;
  const uint16_t* smallDistance = nullptr;
  uint16_t highlightWeight = 0;  // used as a signed value
  const uint8_t* highlightMask = nullptr;
  uint8_t pattern = 0;              // nonzero: pattern blur, else disc blur
  const uint16_t* yLin0 = nullptr;  // linear luma of the analysis image
  size_t PlaneSize() const { return static_cast<size_t>(smallW) * smallH; }
};

// The arguments of the renderers; yLin0 is left null.
PyramidInputs MakePyramidInputs(const uint8_t* smallY, const uint8_t* smallCb,
                                const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                                uint16_t smallW, uint16_t smallH, const uint16_t* smallDistance,
                                uint16_t highlightWeight, const uint8_t* highlightMask,
                                uint8_t pattern);

// What both pyramid renderers do before their threads start: in a dark scene
// the highlights are spread into `highlightMask` first; the analysis luma is
// expanded into `yLin0`, which the returned inputs point at.
PyramidInputs PreparePyramidInputs(const uint8_t* smallY, const uint8_t* smallCb,
                                   const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                                   uint16_t smallW, uint16_t smallH,
                                   const uint16_t* smallDistance, uint16_t highlightWeight,
                                   const uint8_t* highlightMask, uint8_t pattern,
                                   std::vector<uint16_t>* yLin0);

// Analysis-size planes private to one rendering thread, from one allocation.
// Planes a thread does not need are null.
struct LevelScratch {
  std::unique_ptr<uint8_t[]> block;
  uint16_t* yLin = nullptr;
  uint16_t* lumaWeight = nullptr;
  uint16_t* chromaGain = nullptr;
  uint8_t* copy[3] = {};  // Y, Cb, Cr copy of the analysis image
  uint8_t* out[3] = {};   // the blurred level
  uint8_t* smooth[3] = {};
  uint8_t* boxA[3] = {};  // box cascade
  uint8_t* boxB = nullptr;
};

struct ScratchLayout {
  bool copy;         // image copy and its linear luma (extended levels)
  int smoothPlanes;  // 1 in normal mode, 3 in speed mode
  bool box;          // box cascade planes
};
LevelScratch AllocateLevelScratch(size_t planeSize, ScratchLayout layout);

// 3 x 3 box of plane into smoothing, border repaired, enlarged into slot
// (skipped when the slot has no image).
void SmoothUpscaleLevelPlane(const PyramidInputs& in, const uint8_t* plane, uint8_t* smoothing,
                             uint8_t* slot);

// Weights, then the disc or pattern blur of (yLin, cb, cr) at level L into s.out.
void BlurLevelForFamily(const PyramidInputs& in, LevelScratch& s, int32_t level,
                        const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr);
// The copy, background extension and linear luma of an extended level,
// then its blur into s.out.
void BlurExtendedLevel(const PyramidInputs& in, LevelScratch& s, int32_t level);

void RenderPlainLevel(const PyramidInputs& in, LevelScratch& s, int32_t level);
void RenderExtendedLevel(const PyramidInputs& in, LevelScratch& s, int32_t level);

// Worker bodies of normal mode.
void RenderBoxLevelsTask(const PyramidInputs& in, LevelScratch& s);
void RenderPlainLevelsTask(const PyramidInputs& in, LevelScratch& s);
void RenderExtendedLevelsTask(const PyramidInputs& in, LevelScratch& s);
// The calling thread's share of normal mode: extended levels 2 .. n - 2.
void RenderInnerExtendedLevels(const PyramidInputs& in, LevelScratch& s);

// Fills levels 1 .. LevelCount-1 of LevelPyramid. The three analysis planes,
// the distance map and the highlight mask are smallW x smallH. In a dark
// scene HighlightPlane is built first. Returns after every thread it started
// has been joined; an exception of a worker is rethrown after the joins.
void RenderLevelPyramid(const uint8_t* smallY, const uint8_t* smallCb, const uint8_t* smallCr,
                        uint16_t workW, uint16_t workH, uint16_t smallW, uint16_t smallH,
                        const uint16_t* smallDistance, uint16_t highlightWeight,
                        const uint8_t* highlightMask, uint8_t pattern);

// Speed mode: the same arguments.
void RenderLevelPyramidFast(const uint8_t* smallY, const uint8_t* smallCb,
                            const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                            uint16_t smallW, uint16_t smallH, const uint16_t* smallDistance,
                            uint16_t highlightWeight, const uint8_t* highlightMask,
                            uint8_t pattern);

// Worker bodies of speed mode.
void RenderPlainLevelsFastTask(const PyramidInputs& in, LevelScratch& s);
void RenderExtendedLevelsFastTask(const PyramidInputs& in, LevelScratch& s);
void RenderExtendedLevelsFastWorker(const PyramidInputs& in, LevelScratch& s);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_LEVEL_PYRAMID_H_
