/*
 * Renders the blurred versions of one image that make up the level pyramid, dividing the levels
 * among three workers and the calling thread. Shared inputs are prepared first; each thread then
 * weights the highlights of a level, blurs it into its own scratch, smooths it and enlarges it
 * into a slot of LevelPyramid. The extended family first replaces colours in a private copy, while
 * the box family runs plain box filters without highlight weights. LevelCount and the kernel
 * tables must be set beforehand, because they decide which levels exist and how wide each blur is.
 */
#include "render/level_pyramid.h"

#include <cstring>
#include <vector>

#include "api/session_state.h"
#include "platform/image_kit.h"
#include "render/background_extend.h"
#include "render/blur_disc.h"
#include "render/blur_pattern.h"
#include "render/box_border.h"
#include "render/gamma_tables.h"
#include "render/highlight_analysis.h"
#include "render/highlight_spread.h"
#include "render/highlight_weights.h"
#include "render/level_kernels.h"
#include "render/render_threads.h"
#include "resample/resample.h"

namespace dmfoq {

namespace {

// The three planes of a slot of a family, Y, Cb, Cr.
uint8_t* SlotPlane(LevelFamily& family, int plane, int32_t level) {
  return plane == 0 ? family.y[level] : plane == 1 ? family.cb[level] : family.cr[level];
}

// The border repair reads src again after the filter has written dst, so the two must be different
// planes. The last argument is the filter's half width: 1 here, 2 for the 5 x 5 box.
void Box3(const PyramidInputs& in, const uint8_t* src, uint8_t* dst) {
  fcvBoxFilter3x3u8(src, in.smallW, in.smallH, in.smallW, dst, in.smallW);
  FixBoxFilterBorder(src, dst, in.smallW, in.smallH, 1);
}

void Box5(const PyramidInputs& in, const uint8_t* src, uint8_t* dst) {
  fcvBoxFilter5x5u8(src, in.smallW, in.smallH, in.smallW, dst, in.smallW);
  FixBoxFilterBorder(src, dst, in.smallW, in.smallH, 2);
}

// A null slot is skipped without an error, so a level whose slot has no image simply stays
// unrendered.
void Enlarge(const PyramidInputs& in, const uint8_t* plane, uint8_t* slot) {
  if (slot == nullptr) return;
  UpscalePlaneU8(slot, plane, in.smallW, in.smallH, in.workW, in.workH);
}

void CopyAnalysisImage(const PyramidInputs& in, uint8_t* const dst[3]) {
  const size_t n = in.PlaneSize();
  std::memcpy(dst[0], in.smallY, n);
  std::memcpy(dst[1], in.smallCb, n);
  std::memcpy(dst[2], in.smallCr, n);
}

// Box family slot `level` has an image of its own only below the top level.
// The cascade makes slots 1 .. 3, which covers every level count the
// builders give.
static_assert(kMaxLevelCount - 2 <= 3, "a box image for every level below the top");
// With 5 levels this holds for slots 1 to 3; with 2 levels it holds for none, and slot 1 then only
// borrows the image of slot 0.
bool BoxSlotRendered(int32_t level) { return level <= static_cast<int32_t>(LevelCount) - 2; }

}  // namespace

PyramidInputs MakePyramidInputs(const uint8_t* smallY, const uint8_t* smallCb,
                                const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                                uint16_t smallW, uint16_t smallH, const uint16_t* smallDistance,
                                uint16_t highlightWeight, const uint8_t* highlightMask,
                                uint8_t pattern) {
  PyramidInputs in;
  in.smallY = smallY;
  in.smallCb = smallCb;
  in.smallCr = smallCr;
  in.workW = workW;
  in.workH = workH;
  in.smallW = smallW;
  in.smallH = smallH;
  in.smallDistance = smallDistance;
  in.highlightWeight = highlightWeight;
  in.highlightMask = highlightMask;
  in.pattern = pattern;
  return in;
}

PyramidInputs PreparePyramidInputs(const uint8_t* smallY, const uint8_t* smallCb,
                                   const uint8_t* smallCr, uint16_t workW, uint16_t workH,
                                   uint16_t smallW, uint16_t smallH,
                                   const uint16_t* smallDistance, uint16_t highlightWeight,
                                   const uint8_t* highlightMask, uint8_t pattern,
                                   std::vector<uint16_t>* yLin0) {
  // The spreading runs here, on the calling thread, so it has finished before a worker starts. It
  // uses the top level's kernel, which must already be built for the same blur family that
  // `pattern` selects.
  if (gSession.SceneClass == kSceneDark) {
    (pattern != 0 ? SpreadHighlightsPattern : SpreadHighlightsDisc)(
        highlightMask, workW, workH, smallW, smallH, smallDistance);
  }
  PyramidInputs in = MakePyramidInputs(smallY, smallCb, smallCr, workW, workH, smallW, smallH,
                                       smallDistance, highlightWeight, highlightMask, pattern);
  // The returned inputs keep a bare pointer into this vector, so the caller must keep it alive and
  // must not resize it while a renderer is running.
  yLin0->assign(in.PlaneSize(), 0);
  GammaExpandPlane(smallY, yLin0->data(), in.PlaneSize());
  in.yLin0 = yLin0->data();
  return in;
}

LevelScratch AllocateLevelScratch(size_t planeSize, ScratchLayout layout) {
  LevelScratch s;
  const size_t n = planeSize;
  // Sizes are counted in planes of n elements, a 16-bit plane taking 2n bytes. An extended layout
  // {true, 1, false} has 3 wide and 7 narrow planes, 13n bytes; the box layout {false, 1, true}
  // has 2 and 8, 12n bytes. A plane added below must be counted here too, or the carving runs past
  // the block.
  const size_t u16Planes = 2 + (layout.copy ? 1 : 0);
  const size_t u8Planes = 3 + (layout.copy ? 3 : 0) + layout.smoothPlanes + (layout.box ? 4 : 0);
  s.block.reset(new uint8_t[n * (2 * u16Planes + u8Planes)]);
  uint8_t* p = s.block.get();
  auto take16 = [&]() {
    uint16_t* q = reinterpret_cast<uint16_t*>(p);
    p += 2 * n;
    return q;
  };
  auto take8 = [&]() {
    uint8_t* q = p;
    p += n;
    return q;
  };
  // The 16-bit planes are carved first, so they start at even offsets; after a byte plane with an
  // odd n they could be misaligned.
  s.lumaWeight = take16();
  s.chromaGain = take16();
  if (layout.copy) s.yLin = take16();
  for (int i = 0; i < 3; ++i) s.out[i] = take8();
  if (layout.copy) {
    for (int i = 0; i < 3; ++i) s.copy[i] = take8();
  }
  for (int i = 0; i < layout.smoothPlanes && i < 3; ++i) s.smooth[i] = take8();
  if (layout.box) {
    for (int i = 0; i < 3; ++i) s.boxA[i] = take8();
    s.boxB = take8();
  }
  return s;
}

void SmoothUpscaleLevelPlane(const PyramidInputs& in, const uint8_t* plane, uint8_t* smoothing,
                             uint8_t* slot) {
  if (slot == nullptr) return;
  Box3(in, plane, smoothing);
  Enlarge(in, smoothing, slot);
}

// Level is 1-based and must be at least 1, since the weights look up the radius at level - 1,
// whereas HighlightCoverage is indexed by the level itself. The weight planes and s.out are
// overwritten on each call, so a level must be enlarged before the next one is blurred with the
// same scratch.
void BlurLevelForFamily(const PyramidInputs& in, LevelScratch& s, int32_t level,
                        const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr) {
  ComputeHighlightWeights(level, yLin, in.highlightMask, HighlightCoverage[level],
                          in.highlightWeight, gSession.SceneClass, in.PlaneSize(), s.lumaWeight,
                          s.chromaGain);
  auto blur = in.pattern != 0 ? BlurLevelPattern : BlurLevelDisc;
  blur(yLin, cb, cr, s.out[0], s.out[1], s.out[2], s.lumaWeight, s.chromaGain, in.highlightMask,
       in.smallW, in.smallH, level);
}

void BlurExtendedLevel(const PyramidInputs& in, LevelScratch& s, int32_t level) {
  // The copy is made afresh for each level because the extension writes into it, and colours moved
  // for one level must not leak into the next.
  CopyAnalysisImage(in, s.copy);
  ExtendBackgroundColours(level, in.smallY, in.smallCb, in.smallCr, in.smallDistance,
                          DilatedEdgeMasks[level], in.smallW, in.smallH, s.copy[0], s.copy[1],
                          s.copy[2]);
  // The linear luma has to come from the extended copy, after the extension; in.yLin0 still
  // describes the unchanged image and would bring the old luma back. This needs scratch allocated
  // with `copy` set.
  GammaExpandPlane(s.copy[0], s.yLin, in.PlaneSize());
  BlurLevelForFamily(in, s, level, s.yLin, s.copy[1], s.copy[2]);
}

void RenderPlainLevel(const PyramidInputs& in, LevelScratch& s, int32_t level) {
  BlurLevelForFamily(in, s, level, in.yLin0, in.smallCb, in.smallCr);
  // One smoothing plane serves Y, Cb and Cr in turn, because each is enlarged into its slot before
  // the next one overwrites it.
  for (int p = 0; p < 3; ++p) {
    SmoothUpscaleLevelPlane(in, s.out[p], s.smooth[0], SlotPlane(LevelPyramid.plain, p, level));
  }
}

void RenderExtendedLevel(const PyramidInputs& in, LevelScratch& s, int32_t level) {
  BlurExtendedLevel(in, s, level);
  for (int p = 0; p < 3; ++p) {
    SmoothUpscaleLevelPlane(in, s.out[p], s.smooth[0],
                            SlotPlane(LevelPyramid.extended, p, level));
  }
}

void RenderBoxLevelsTask(const PyramidInputs& in, LevelScratch& s) {
  const int32_t n = LevelCount;
  LevelFamily& box = LevelPyramid.box;
  const uint8_t* src[3] = {in.smallY, in.smallCb, in.smallCr};
  if (BoxSlotRendered(1)) {
    for (int p = 0; p < 3; ++p) Enlarge(in, src[p], SlotPlane(box, p, 1));
  }
  if (BoxSlotRendered(2)) {
    CopyAnalysisImage(in, s.boxA);
    for (int p = 0; p < 3; ++p) {
      Box3(in, s.boxA[p], s.boxB);
      Enlarge(in, s.boxB, SlotPlane(box, p, 2));
    }
  }
  if (BoxSlotRendered(3)) {
    CopyAnalysisImage(in, s.boxA);
    for (int p = 0; p < 3; ++p) {
      Box3(in, s.boxA[p], s.boxB);
      // The passes alternate between the two buffers and end in boxB. This one writes back into
      // boxA, which is why the cascade works on a copy: the analysis planes are read by the other
      // threads at the same time.
      Box3(in, s.boxB, s.boxA[p]);
      Box5(in, s.boxA[p], s.boxB);
      Enlarge(in, s.boxB, SlotPlane(box, p, 3));
    }
  }
  // The top slot shows level n - 2, the sharp level 0 when n is 2.
  if (n >= 2) {
    // Only pointers are copied, so both slots share one image: with n = 5, slot 4 shows the image
    // of slot 3.
    box.y[n - 1] = box.y[n - 2];
    box.cb[n - 1] = box.cb[n - 2];
    box.cr[n - 1] = box.cr[n - 2];
  }
  // The top plain level is done here because RenderPlainLevelsTask stops at n - 2. It uses the out
  // and smooth planes, so the box scratch needs those as well.
  if (n >= 2) RenderPlainLevel(in, s, n - 1);
}

void RenderPlainLevelsTask(const PyramidInputs& in, LevelScratch& s) {
  for (int32_t level = 1; level <= static_cast<int32_t>(LevelCount) - 2; ++level) {
    RenderPlainLevel(in, s, level);
  }
}

void RenderExtendedLevelsTask(const PyramidInputs& in, LevelScratch& s) {
  const int32_t n = LevelCount;
  // Without a blurred level, n - 1 would be 0, which has no entry in the per-level tables.
  if (n < 2) return;
  RenderExtendedLevel(in, s, n - 1);
  RenderExtendedLevel(in, s, 1);
}

// With n = 5 this covers levels 2 and 3, while the extended worker takes 4 and 1; with n of 3 or
// less the loop does nothing.
void RenderInnerExtendedLevels(const PyramidInputs& in, LevelScratch& s) {
  for (int32_t level = 2; level <= static_cast<int32_t>(LevelCount) - 2; ++level) {
    RenderExtendedLevel(in, s, level);
  }
}

void RenderLevelPyramid(const uint8_t* smallY, const uint8_t* smallCb, const uint8_t* smallCr,
                        uint16_t workW, uint16_t workH, uint16_t smallW, uint16_t smallH,
                        const uint16_t* smallDistance, uint16_t highlightWeight,
                        const uint8_t* highlightMask, uint8_t pattern) {
  std::vector<uint16_t> yLin0;
  const PyramidInputs in =
      PreparePyramidInputs(smallY, smallCb, smallCr, workW, workH, smallW, smallH, smallDistance,
                           highlightWeight, highlightMask, pattern, &yLin0);
  const size_t n = in.PlaneSize();

  // Scratch first, threads after: the group's destructor joins before the
  // scratch goes away, on every path.
  LevelScratch boxScratch = AllocateLevelScratch(n, {false, 1, true});
  LevelScratch plainScratch = AllocateLevelScratch(n, {false, 1, false});
  LevelScratch extendedScratch = AllocateLevelScratch(n, {true, 1, false});
  LevelScratch ownScratch = AllocateLevelScratch(n, {true, 1, false});
  RenderThreads<3> workers;
  // The tasks capture `in` and their scratch by reference, so these and yLin0 must outlive the
  // join. Each task gets a scratch of its own, as sharing one would let two threads overwrite each
  // other's weights and blurred planes.
  workers.Start([&] { RenderBoxLevelsTask(in, boxScratch); });
  workers.Start([&] { RenderPlainLevelsTask(in, plainScratch); });
  workers.Start([&] { RenderExtendedLevelsTask(in, extendedScratch); });
  RenderInnerExtendedLevels(in, ownScratch);
  workers.JoinAndRethrow();
}

}  // namespace dmfoq
