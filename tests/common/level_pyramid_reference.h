// Pyramid slots composed the slow way, step by step from the per-level
// building blocks, for checking what the threaded renderers store: weights,
// a full-window mean over the level's kernel, a 3 x 3 box with its border
// repaired, and the enlargement to the working size; the box family from
// its cascade of box filters.
#ifndef DMFOQ_TESTS_COMMON_LEVEL_PYRAMID_REFERENCE_H_
#define DMFOQ_TESTS_COMMON_LEVEL_PYRAMID_REFERENCE_H_

#include <array>
#include <cstdint>
#include <vector>

#include "common/level_render_support.h"
#include "platform/image_kit.h"
#include "render/background_extend.h"
#include "render/box_border.h"
#include "render/gamma_tables.h"
#include "render/highlight_analysis.h"
#include "render/highlight_weights.h"
#include "resample/resample.h"

namespace levelsupport {

using Planes = std::array<std::vector<uint8_t>, 3>;  // Y, Cb, Cr

struct ReferenceInputs {
  const uint8_t* small = nullptr;  // Y, Cb, Cr back to back, w x h each
  const uint16_t* distance = nullptr;
  const uint8_t* mask = nullptr;
  int32_t w = 0, h = 0, workW = 0, workH = 0;
  uint16_t highlightWeight = 0;
  bool pattern = false;
  size_t N() const { return static_cast<size_t>(w) * h; }
  const uint8_t* Plane(int p) const { return small + p * N(); }
};

inline std::vector<uint8_t> Enlarged(const ReferenceInputs& in, const uint8_t* plane) {
  std::vector<uint8_t> out(static_cast<size_t>(in.workW) * in.workH);
  UpscalePlaneU8(out.data(), plane, in.w, in.h, in.workW, in.workH);
  return out;
}

inline std::vector<uint8_t> Box(const ReferenceInputs& in, const std::vector<uint8_t>& src,
                                int radius) {
  std::vector<uint8_t> dst(in.N());
  (radius == 1 ? fcvBoxFilter3x3u8 : fcvBoxFilter5x5u8)(src.data(), in.w, in.h, in.w,
                                                         dst.data(), in.w);
  FixBoxFilterBorder(src.data(), dst.data(), in.w, in.h, radius);
  return dst;
}

// The bokeh of (Y, Cb, Cr) at `level`, smoothed and enlarged.
inline Planes BokehSlot(const ReferenceInputs& in, int32_t level, const Planes& image) {
  BlurInput b(in.w, in.h);
  GammaExpandPlane(image[0].data(), b.yLin.data(), in.N());
  b.cb = image[1];
  b.cr = image[2];
  b.mask.assign(in.mask, in.mask + in.N());
  ComputeHighlightWeights(level, b.yLin.data(), in.mask, HighlightCoverage[level],
                          in.highlightWeight, gSession.SceneClass, in.N(), b.weight.data(),
                          b.gain.data());
  const BlurOutput blurred = BruteForceBlur(
      b, in.pattern ? PatternWindow(level) : DiscWindow(level), gSession.SceneClass);
  Planes out;
  const std::vector<uint8_t>* planes[3] = {&blurred.y, &blurred.cb, &blurred.cr};
  for (int p = 0; p < 3; ++p) out[p] = Enlarged(in, Box(in, *planes[p], 1).data());
  return out;
}

inline Planes AnalysisImage(const ReferenceInputs& in) {
  Planes image;
  for (int p = 0; p < 3; ++p) image[p].assign(in.Plane(p), in.Plane(p) + in.N());
  return image;
}

inline Planes ReferencePlainSlot(const ReferenceInputs& in, int32_t level) {
  return BokehSlot(in, level, AnalysisImage(in));
}

inline Planes ReferenceExtendedSlot(const ReferenceInputs& in, int32_t level) {
  Planes copy = AnalysisImage(in);
  ExtendBackgroundColours(level, in.Plane(0), in.Plane(1), in.Plane(2), in.distance,
                          DilatedEdgeMasks[level], in.w, in.h, copy[0].data(), copy[1].data(),
                          copy[2].data());
  return BokehSlot(in, level, copy);
}

// Box slot 1 is the analysis image, 2 one 3 x 3 box, 3 the cascade 3 x 3,
// 3 x 3, 5 x 5; the top slot (`level` = levelCount - 1) shows level
// levelCount - 2, the sharp working image `work` when that is level 0.
inline Planes ReferenceBoxSlot(const ReferenceInputs& in, int32_t level, int32_t levelCount,
                               const uint8_t* work) {
  const int32_t shown = level == levelCount - 1 ? levelCount - 2 : level;
  Planes out;
  const size_t workN = static_cast<size_t>(in.workW) * in.workH;
  for (int p = 0; p < 3; ++p) {
    std::vector<uint8_t> a(in.Plane(p), in.Plane(p) + in.N());
    if (shown == 0) {
      out[p].assign(work + p * workN, work + (p + 1) * workN);
      continue;
    }
    if (shown >= 2) a = Box(in, a, 1);
    if (shown >= 3) a = Box(in, Box(in, a, 1), 2);
    out[p] = Enlarged(in, a.data());
  }
  return out;
}

}  // namespace levelsupport

#endif  // DMFOQ_TESTS_COMMON_LEVEL_PYRAMID_REFERENCE_H_
