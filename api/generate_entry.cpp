// Generation: one refocused image per call from what preprocessing left in
// the session. The planar entry composes at the working size, smooths the
// seams between blur levels and delivers the result at the working size, at
// the full size (enlarged, with the sharp input laid over the in-focus parts)
// or, for outMode 1 in speed mode above 720 lines, composited over the input
// shrunk to the output size (at 1080 lines or more the 1080-line size). The
// NV21 entry renders into a temporary planar image and converts it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "api/session_state.h"
#include "compose/box_blur.h"
#include "compose/compose_refocus.h"
#include "compose/composite_full.h"
#include "compose/mask_cleaning.h"
#include "compose/output_size.h"
#include "compose/seam_smoothing.h"
#include "dmFoq.h"
#include "platform/image_kit.h"
#include "prep/joining_thread.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"
#include "render/scaled_gaussians.h"
#include "resample/resample.h"

namespace dmfoq {

namespace {

constexpr int16_t kCorrectionLimit = 6;
constexpr int32_t kMaskSoftening = 8;

size_t Pixels(uint32_t w, uint32_t h) { return static_cast<size_t>(w) * h; }

// The session holds a capture to generate from: the last preprocessing call
// since dmFoq_Init succeeded, and no dmFoq_Close came after it. A failed call
// leaves none, so its image (or the earlier one) is never read.
bool HoldsInput() {
  const SessionState& s = gSession;
  return s.captureReady && s.inputImage != nullptr && s.fullWidth != 0 && s.fullHeight != 0;
}

// Everything a non-flat composition reads is present and of the working size.
bool HoldsRenderedCapture() {
  const SessionState& s = gSession;
  const size_t n = Pixels(s.workWidth, s.workHeight);
  if (n == 0 || s.smallWidth == 0 || s.smallHeight == 0) return false;
  if (s.distanceMap.size() != n || s.depthEdgeMask.size() != n) return false;
  const int levels = LevelCount;
  if (levels < 2 || levels > kMaxLevelCount) return false;
  if (ScaledKernels.scaledRadius == nullptr || ScaledKernels.levelCount != uint32_t(levels - 1))
    return false;
  const LevelFamily* families[3] = {&LevelPyramid.plain, &LevelPyramid.extended,
                                    &LevelPyramid.box};
  // Speed mode composes without the box family. A normal capture rendered
  // all three, so it can be composed either way.
  const int familyCount = s.speedMode ? 2 : 3;
  for (int f = 0; f < familyCount; ++f)
    for (int l = 0; l < levels; ++l)
      if (!families[f]->y[l] || !families[f]->cb[l] || !families[f]->cr[l]) return false;
  return true;
}


// ---- Plane tasks: each resizes plane p (Y 0, Cb 1, Cr 2) of its images ----

struct PlaneImages {
  const uint8_t* input = nullptr;  // full size
  uint32_t fullW = 0, fullH = 0;
  const uint8_t* sessionHalf = nullptr;  // halfImage of the session
  uint8_t* half = nullptr;               // the call's own half image
  uint32_t halfW = 0, halfH = 0;
  const uint8_t* smoothed = nullptr;  // working size
  uint32_t workW = 0, workH = 0;
  uint8_t* sharp = nullptr;  // output size
  uint8_t* out = nullptr;    // output size
  uint32_t outW = 0, outH = 0;

  const uint8_t* Input(int p) const { return input + p * Pixels(fullW, fullH); }
  const uint8_t* SessionHalf(int p) const { return sessionHalf + p * Pixels(halfW, halfH); }
  uint8_t* Half(int p) const { return half + p * Pixels(halfW, halfH); }
  const uint8_t* Smoothed(int p) const { return smoothed + p * Pixels(workW, workH); }
  uint8_t* Sharp(int p) const { return sharp + p * Pixels(outW, outH); }
  uint8_t* Out(int p) const { return out + p * Pixels(outW, outH); }
};

using PlaneTask = void (*)(const PlaneImages*);

void DownscaleInputToOutputPlane(const PlaneImages& g, int p) {
  DownscalePlaneU8(g.Out(p), g.Input(p), g.fullW, g.fullH, g.outW, g.outH);
}
void ResizeHalfImageAndResultPlane(const PlaneImages& g, int p) {
  DownscalePlaneU8(g.Sharp(p), g.SessionHalf(p), g.halfW, g.halfH, g.outW, g.outH);
  UpscalePlaneU8(g.Out(p), g.Smoothed(p), g.workW, g.workH, g.outW, g.outH);
}
void ResizeInputViaHalfAndResultPlane(const PlaneImages& g, int p) {
  DownscalePlaneU8(g.Half(p), g.Input(p), g.fullW, g.fullH, g.halfW, g.halfH);
  DownscalePlaneU8(g.Sharp(p), g.Half(p), g.halfW, g.halfH, g.outW, g.outH);
  UpscalePlaneU8(g.Out(p), g.Smoothed(p), g.workW, g.workH, g.outW, g.outH);
}
void ResizeInputAndResultPlane(const PlaneImages& g, int p) {
  DownscalePlaneU8(g.Sharp(p), g.Input(p), g.fullW, g.fullH, g.outW, g.outH);
  UpscalePlaneU8(g.Out(p), g.Smoothed(p), g.workW, g.workH, g.outW, g.outH);
}
void UpscaleResultViaHalfPlane(const PlaneImages& g, int p) {
  UpscalePlaneU8(g.Half(p), g.Smoothed(p), g.workW, g.workH, g.halfW, g.halfH);
  UpscalePlaneU8(g.Out(p), g.Half(p), g.halfW, g.halfH, g.outW, g.outH);
}
void UpscaleResultToFullPlane(const PlaneImages& g, int p) {
  UpscalePlaneU8(g.Out(p), g.Smoothed(p), g.workW, g.workH, g.outW, g.outH);
}

void DownscaleInputToOutputYTask(const PlaneImages* g) { DownscaleInputToOutputPlane(*g, 0); }
void DownscaleInputToOutputCbTask(const PlaneImages* g) { DownscaleInputToOutputPlane(*g, 1); }
void ResizeHalfImageAndResultYTask(const PlaneImages* g) { ResizeHalfImageAndResultPlane(*g, 0); }
void ResizeHalfImageAndResultCbTask(const PlaneImages* g) { ResizeHalfImageAndResultPlane(*g, 1); }
void ResizeHalfImageAndResultCrTask(const PlaneImages* g) { ResizeHalfImageAndResultPlane(*g, 2); }
void ResizeInputViaHalfAndResultYTask(const PlaneImages* g) { ResizeInputViaHalfAndResultPlane(*g, 0); }
void ResizeInputViaHalfAndResultCbTask(const PlaneImages* g) { ResizeInputViaHalfAndResultPlane(*g, 1); }
void ResizeInputViaHalfAndResultCrTask(const PlaneImages* g) { ResizeInputViaHalfAndResultPlane(*g, 2); }
void ResizeInputAndResultYTask(const PlaneImages* g) { ResizeInputAndResultPlane(*g, 0); }
void ResizeInputAndResultCbTask(const PlaneImages* g) { ResizeInputAndResultPlane(*g, 1); }
void ResizeInputAndResultCrTask(const PlaneImages* g) { ResizeInputAndResultPlane(*g, 2); }
void UpscaleResultViaHalfYTask(const PlaneImages* g) { UpscaleResultViaHalfPlane(*g, 0); }
void UpscaleResultViaHalfCbTask(const PlaneImages* g) { UpscaleResultViaHalfPlane(*g, 1); }
void UpscaleResultViaHalfCrTask(const PlaneImages* g) { UpscaleResultViaHalfPlane(*g, 2); }
void UpscaleResultToFullYTask(const PlaneImages* g) { UpscaleResultToFullPlane(*g, 0); }
void UpscaleResultToFullCbTask(const PlaneImages* g) { UpscaleResultToFullPlane(*g, 1); }
void UpscaleResultToFullCrTask(const PlaneImages* g) { UpscaleResultToFullPlane(*g, 2); }

// Cleans and softens the in-focus mask; the softened mask ends in `alpha`
// (the level map's buffer) and `mask` is scratch afterwards.
void SoftenInFocusMask(uint8_t* mask, uint8_t* alpha, uint32_t w, uint32_t h) {
  RemoveThinMaskRuns(mask, w, h);
  BuildBoxDivisionTables(kMaskSoftening);
  GaussianBlurThreeBoxLut(mask, alpha, static_cast<int32_t>(w), static_cast<int32_t>(h),
                          kMaskSoftening);
}

// Runs the three plane tasks of a route on threads while the calling thread
// softens the mask.
void RunPlaneTasksWithMask(PlaneTask y, PlaneTask cb, PlaneTask cr, const PlaneImages& g,
                           uint8_t* mask, uint8_t* alpha) {
  JoiningThread ty(y, &g), tcb(cb, &g), tcr(cr, &g);
  SoftenInFocusMask(mask, alpha, g.workW, g.workH);
  ty.Join();
  tcb.Join();
  tcr.Join();
}

uint32_t GenerateFlat(uint8_t* out, const OutputForm& form) {
  const SessionState& s = gSession;
  if (form.fullSize) {
    std::memcpy(out, s.inputImage, 3 * Pixels(s.fullWidth, s.fullHeight));
    return DMFOQ_OK;
  }
  if (form.width == 0 || form.height == 0) return DMFOQ_ERR_NO_CAPTURE;  // never preprocessed
  PlaneImages g;
  g.input = s.inputImage;
  g.fullW = s.fullWidth;
  g.fullH = s.fullHeight;
  g.out = out;
  g.outW = form.width;
  g.outH = form.height;
  JoiningThread ty(DownscaleInputToOutputYTask, &g), tcb(DownscaleInputToOutputCbTask, &g);
  DownscaleInputToOutputPlane(g, 2);
  ty.Join();
  tcb.Join();
  return DMFOQ_OK;
}

uint32_t GenerateRefocusedImage(uint8_t* out, uint32_t strength, int32_t focusX, int32_t focusY,
                                uint32_t outMode) {
  const SessionState& s = gSession;
  if (out == nullptr) return DMFOQ_ERR_NULL_OUTPUT;
  if (!HoldsInput()) return DMFOQ_ERR_NO_CAPTURE;
  const OutputForm form = DecideOutputForm(outMode);
  if (s.maxDistance == s.minDistance) return GenerateFlat(out, form);

  if (strength > 255) return DMFOQ_ERR_BAD_STRENGTH;
  if (focusX < 0 || focusY < 0 || focusX > s.fullWidth || focusY > s.fullHeight)
    return DMFOQ_ERR_BAD_FOCUS;
  if (!HoldsRenderedCapture()) return DMFOQ_ERR_NO_CAPTURE;

  const uint32_t workW = s.workWidth, workH = s.workHeight;
  const size_t workN = Pixels(workW, workH);
  std::unique_ptr<uint8_t[]> composed(new uint8_t[3 * workN]);
  std::unique_ptr<uint8_t[]> levelMap(new uint8_t[workN]);
  std::unique_ptr<uint8_t[]> mask(new uint8_t[workN]);
  std::unique_ptr<uint8_t[]> smoothed(new uint8_t[3 * workN]);

  const uint16_t fx = static_cast<uint16_t>((static_cast<uint64_t>(focusX) * workW) / s.fullWidth);
  const uint16_t fy = static_cast<uint16_t>((static_cast<uint64_t>(focusY) * workH) / s.fullHeight);
  // The routes that composite over a sharp image need the mask.
  const uint8_t wantMask = (form.fullSize || (s.speedMode && s.fullHeight > 720)) ? 1 : 0;
  auto compose = s.speedMode ? ComposeRefocusFast : ComposeRefocus;
  compose(composed.get(), s.distanceMap.data(), static_cast<int32_t>(workW),
          static_cast<int32_t>(workH), s.smallWidth, s.smallHeight, static_cast<uint8_t>(strength),
          fx, fy, kCorrectionLimit, 0, levelMap.get(), s.maxDistance, s.minDistance, mask.get(),
          wantMask);
  SmoothBlurSeams(composed.get(), smoothed.get(), workW, workH, levelMap.get(),
                  s.depthEdgeMask.data());

  if (!form.fullSize && !form.lineRoute) {
    std::memcpy(out, smoothed.get(), 3 * workN);
    return DMFOQ_OK;
  }

  PlaneImages g;
  g.input = s.inputImage;
  g.fullW = s.fullWidth;
  g.fullH = s.fullHeight;
  g.halfW = s.fullWidth / 2u;
  g.halfH = s.fullHeight / 2u;
  g.smoothed = smoothed.get();
  g.workW = workW;
  g.workH = workH;
  g.out = out;
  g.outW = form.width;
  g.outH = form.height;
  const size_t halfBytes = 3 * Pixels(g.halfW, g.halfH);
  std::unique_ptr<uint8_t[]> half;

  if (form.lineRoute) {
    std::unique_ptr<uint8_t[]> sharp(new uint8_t[3 * Pixels(g.outW, g.outH)]);
    g.sharp = sharp.get();
    if (g.halfW > g.outW && g.halfH > g.outH) {
      // The session's half image is used only when it is really there at
      // this size; otherwise the call makes its own from the input.
      if (s.halfImageValid && s.halfImage.size() == halfBytes) {
        g.sessionHalf = s.halfImage.data();
        RunPlaneTasksWithMask(ResizeHalfImageAndResultYTask, ResizeHalfImageAndResultCbTask,
                              ResizeHalfImageAndResultCrTask, g, mask.get(), levelMap.get());
      } else {
        half.reset(new uint8_t[halfBytes]);
        g.half = half.get();
        RunPlaneTasksWithMask(ResizeInputViaHalfAndResultYTask,
                              ResizeInputViaHalfAndResultCbTask,
                              ResizeInputViaHalfAndResultCrTask, g, mask.get(), levelMap.get());
      }
    } else {
      RunPlaneTasksWithMask(ResizeInputAndResultYTask, ResizeInputAndResultCbTask,
                            ResizeInputAndResultCrTask, g, mask.get(), levelMap.get());
    }
    half.reset();
    CompositeFullResolution(out, levelMap.get(), sharp.get(), g.outW,
                            static_cast<uint16_t>(g.outH), static_cast<uint16_t>(workW),
                            static_cast<uint16_t>(workH));
    return DMFOQ_OK;
  }

  if (workW < g.halfW && workH < g.halfH) {
    half.reset(new uint8_t[halfBytes]);
    g.half = half.get();
    RunPlaneTasksWithMask(UpscaleResultViaHalfYTask, UpscaleResultViaHalfCbTask,
                          UpscaleResultViaHalfCrTask, g, mask.get(), levelMap.get());
  } else {
    RunPlaneTasksWithMask(UpscaleResultToFullYTask, UpscaleResultToFullCbTask,
                          UpscaleResultToFullCrTask, g, mask.get(), levelMap.get());
  }
  half.reset();
  CompositeFullResolution(out, levelMap.get(), s.inputImage, s.fullWidth, s.fullHeight,
                          static_cast<uint16_t>(workW), static_cast<uint16_t>(workH));
  return DMFOQ_OK;
}

// Size of the planar image that GenerateRefocusedImage writes for outMode.
void GeneratedImageSize(uint32_t outMode, uint32_t* w, uint32_t* h) {
  const OutputForm f = DecideOutputForm(outMode);
  *w = f.width;
  *h = f.height;
}

uint32_t GenerateRefocusedNv21(uint8_t* outNv21, uint32_t strength, int32_t focusX,
                               int32_t focusY, int32_t outMode) {
  if (outNv21 == nullptr) return DMFOQ_ERR_NULL_OUTPUT;
  if (!HoldsInput()) return DMFOQ_ERR_NO_CAPTURE;
  uint32_t w = 0, h = 0;
  GeneratedImageSize(static_cast<uint32_t>(outMode), &w, &h);
  if (w == 0 || h == 0) return DMFOQ_ERR_NO_CAPTURE;
  // The image delivered is the planar entry's, at its own size, into the
  // room the header asks the caller for. From 1080 lines on that room is the
  // 1080-line size; outside speed mode an image that is its own working size
  // there and has an odd side has a larger NV21 form, which is refused.
  if (!Nv21ImageFitsRoom(outMode)) return DMFOQ_ERR_BAD_SIZE;
  std::unique_ptr<uint8_t[]> temp(new uint8_t[3 * Pixels(w, h)]);
  const uint32_t status =
      GenerateRefocusedImage(temp.get(), strength, focusX, focusY, static_cast<uint32_t>(outMode));
  if (status != DMFOQ_OK) return status;
  const size_t n = Pixels(w, h);
  // The kit puts the plane it is given as Cb first in each pair: passing Cr
  // there gives NV21's (V, U) order.
  fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(temp.get(), temp.get() + 2 * n, temp.get() + n,
                                                   w, h, 0, 0, 0, outNv21, outNv21 + n, 0, 0);
  return DMFOQ_OK;
}

}  // namespace
}  // namespace dmfoq

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusGenYCC444Sep(uint8_t* out, uint32_t strength,
                                                        int32_t focusX, int32_t focusY,
                                                        uint32_t outMode) {
  return dmfoq::GenerateRefocusedImage(out, strength, focusX, focusY, outMode);
}

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusGen(uint8_t* outNv21, uint32_t strength,
                                               int32_t focusX, int32_t focusY, int32_t outMode) {
  return dmfoq::GenerateRefocusedNv21(outNv21, strength, focusX, focusY, outMode);
}
