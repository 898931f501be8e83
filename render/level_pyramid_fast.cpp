// Speed-mode rendering of the level pyramid: no box family, plain levels
// 1 .. n/2 only (the speed-mode blend table brackets every front diameter
// within levels 0 .. n/2, compose/blend_tables.cpp), and the three-plane
// smoothing and enlargement of every level split over the level's thread and
// two short-lived nested threads (at most nine threads at once).
#include <vector>

#include "render/level_kernels.h"
#include "render/level_pyramid.h"
#include "render/render_threads.h"

namespace dmfoq {

namespace {

// What one nested smoothing-and-enlarging task works on: one output plane of
// the level just rendered, its own smoothing plane, and the level number.
struct SmoothUpscaleTaskArgs {
  const PyramidInputs* in;
  const uint8_t* plane;
  uint8_t* smoothing;
  int32_t level;
};

void SmoothUpscalePlainLevelYTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.plain.y[a.level]);
}
void SmoothUpscalePlainLevelCbTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.plain.cb[a.level]);
}
void SmoothUpscaleExtendedTopLevelYTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.y[LevelCount - 1]);
}
void SmoothUpscaleExtendedTopLevelCbTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.cb[LevelCount - 1]);
}
void SmoothUpscaleExtendedLevel1YTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.y[1]);
}
void SmoothUpscaleExtendedLevel1CbTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.cb[1]);
}
void SmoothUpscaleExtendedInnerLevelYTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.y[a.level]);
}
void SmoothUpscaleExtendedInnerLevelCbTask(const SmoothUpscaleTaskArgs& a) {
  SmoothUpscaleLevelPlane(*a.in, a.plane, a.smoothing, LevelPyramid.extended.cb[a.level]);
}

using SmoothUpscaleTask = void (*)(const SmoothUpscaleTaskArgs&);

// Y and Cb on two nested threads, Cr here, both joined before returning.
void SmoothUpscaleThreeWays(const PyramidInputs& in, LevelScratch& s, int32_t level,
                            SmoothUpscaleTask yTask, SmoothUpscaleTask cbTask, uint8_t* crSlot) {
  const SmoothUpscaleTaskArgs yArgs = {&in, s.out[0], s.smooth[0], level};
  const SmoothUpscaleTaskArgs cbArgs = {&in, s.out[1], s.smooth[1], level};
  RenderThreads<2> tasks;
  tasks.Start([yTask, yArgs] { yTask(yArgs); });
  tasks.Start([cbTask, cbArgs] { cbTask(cbArgs); });
  SmoothUpscaleLevelPlane(in, s.out[2], s.smooth[2], crSlot);
  tasks.JoinAndRethrow();
}

}  // namespace

// Plain levels 1 .. n / 2: speed-mode composition halves the blur of the
// pixels in front of the focus plane, the only ones that read the plain
// family, when there are three levels or more. A halved diameter is at most
// d[n / 2], and the blend table brackets one equal to d[n / 2] as
// (n / 2 - 1, n / 2) with all weight on level n / 2, so no plain level above
// n / 2 is read (compose/blend_tables.cpp). With two levels it does not
// halve, and the plain top level (the box worker's in normal mode) is
// rendered here.
void RenderPlainLevelsFastTask(const PyramidInputs& in, LevelScratch& s) {
  const int32_t n = LevelCount;
  for (int32_t level = 1; level <= n / 2; ++level) {
    BlurLevelForFamily(in, s, level, in.yLin0, in.smallCb, in.smallCr);
    SmoothUpscaleThreeWays(in, s, level, SmoothUpscalePlainLevelYTask,
                           SmoothUpscalePlainLevelCbTask, LevelPyramid.plain.cr[level]);
  }
}

void RenderExtendedLevelsFastWorker(const PyramidInputs& in, LevelScratch& s) {
  const int32_t n = LevelCount;
  if (n < 2) return;
  BlurExtendedLevel(in, s, n - 1);
  SmoothUpscaleThreeWays(in, s, n - 1, SmoothUpscaleExtendedTopLevelYTask,
                         SmoothUpscaleExtendedTopLevelCbTask, LevelPyramid.extended.cr[n - 1]);
  BlurExtendedLevel(in, s, 1);
  SmoothUpscaleThreeWays(in, s, 1, SmoothUpscaleExtendedLevel1YTask,
                         SmoothUpscaleExtendedLevel1CbTask, LevelPyramid.extended.cr[1]);
}

void RenderExtendedLevelsFastTask(const PyramidInputs& in, LevelScratch& s) {
  RenderExtendedLevelsFastWorker(in, s);
}

void RenderLevelPyramidFast(const uint8_t* smallY, const uint8_t* smallCb,
                            const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                            uint16_t smallW, uint16_t smallH, const uint16_t* smallDistance,
                            uint16_t highlightWeight, const uint8_t* highlightMask,
                            uint8_t pattern) {
  std::vector<uint16_t> yLin0;
  const PyramidInputs in =
      PreparePyramidInputs(smallY, smallCb, smallCr, workW, workH, smallW, smallH, smallDistance,
                           highlightWeight, highlightMask, pattern, &yLin0);
  const size_t n = in.PlaneSize();

  LevelScratch plainScratch = AllocateLevelScratch(n, {false, 3, false});
  LevelScratch extendedScratch = AllocateLevelScratch(n, {true, 3, false});
  LevelScratch ownScratch = AllocateLevelScratch(n, {true, 3, false});
  RenderThreads<2> workers;
  workers.Start([&] { RenderPlainLevelsFastTask(in, plainScratch); });
  workers.Start([&] { RenderExtendedLevelsFastTask(in, extendedScratch); });
  for (int32_t level = 2; level <= static_cast<int32_t>(LevelCount) - 2; ++level) {
    BlurExtendedLevel(in, ownScratch, level);
    SmoothUpscaleThreeWays(in, ownScratch, level, SmoothUpscaleExtendedInnerLevelYTask,
                           SmoothUpscaleExtendedInnerLevelCbTask,
                           LevelPyramid.extended.cr[level]);
  }
  workers.JoinAndRethrow();
}

}  // namespace dmfoq
