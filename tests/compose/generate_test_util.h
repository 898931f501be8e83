// A capture laid into the session by hand, without preprocessing: any full,
// working and analysis sizes, a two-plane distance map with a depth edge,
// level images of known content and the scaled kernels. Used to check every
// delivery route of generation at small sizes.
#ifndef DMFOQ_TESTS_COMPOSE_GENERATE_TEST_UTIL_H_
#define DMFOQ_TESTS_COMPOSE_GENERATE_TEST_UTIL_H_

#include <cstdint>
#include <cstring>
#include <vector>

#include "api/session_state.h"
#include "compose/box_blur.h"
#include "compose/compose_refocus.h"
#include "compose/composite_full.h"
#include "compose/mask_cleaning.h"
#include "compose/seam_smoothing.h"
#include "compose_test_util.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"
#include "render/scaled_gaussians.h"
#include "resample/resample.h"

namespace composetest {

// Widens w before multiplying, so the product is formed in size_t, not in 32 bits. Also serves as
// a row offset, as in Px(ww, y) + x.
inline size_t Px(uint32_t w, uint32_t h) { return static_cast<size_t>(w) * h; }

// Fills the global session and level pyramid, so only one instance can be in use at a time;
// constructing a second replaces the first one's state. The session keeps a raw pointer into
// input, so that vector must not be resized or reassigned while the capture is in use.
struct HandCapture {
  uint32_t fw, fh, ww, wh, sw, sh;
  std::vector<uint8_t> input;

  HandCapture(uint32_t fullW, uint32_t fullH, uint32_t workW, uint32_t workH, uint32_t smallW,
              uint32_t smallH, bool speed, bool withHalfImage = false, uint32_t seed = 1)
      : fw(fullW), fh(fullH), ww(workW), wh(workH), sw(smallW), sh(smallH) {
    using namespace dmfoq;
    ReleaseLevelResources();
    gSession = SessionState{};
    SessionState& s = gSession;
    s.fullWidth = static_cast<uint16_t>(fw);
    s.fullHeight = static_cast<uint16_t>(fh);
    s.workWidth = static_cast<uint16_t>(ww);
    s.workHeight = static_cast<uint16_t>(wh);
    s.smallWidth = static_cast<uint16_t>(sw);
    s.smallHeight = static_cast<uint16_t>(sh);
    // Integer division comes first: 200 x 150 gives 50 * 3 = 150 and counts as 4:3, while 100 x
    // 730 gives 75 and does not.
    s.isFourByThree = fh == (fw / 4) * 3;
    s.speedMode = speed;
    s.PixelScale = 0.001f;
    s.VirtualAperture = 2.4f;
    s.FocalConstant = 20.0f;
    s.LevelStep = 2;
    s.SceneClass = kSceneMiddle;

    input = RandomBytes(3 * Px(fw, fh), seed, 30, 220);
    s.inputImage = input.data();
    s.captureReady = 1;  // as a preprocessing that succeeded leaves it

    // Near plane on the left third, far behind it, a few invalid pixels.
    const size_t n = Px(ww, wh);
    s.distanceMap.assign(n, 700);
    s.depthEdgeMask.assign(n, 0);
    // The order of the writes matters: the 1023 pixels come last and override either plane, (0, 0)
    // among them. With ww = 48 the near plane is columns 0 to 15, and the edge mask marks 15 and
    // 16, one column on each side of the step.
    for (uint32_t y = 0; y < wh; ++y)
      for (uint32_t x = 0; x < ww; ++x) {
        const size_t q = Px(ww, y) + x;
        if (x < ww / 3) s.distanceMap[q] = 150;
        if (x + 1 >= ww / 3 && x <= ww / 3) s.depthEdgeMask[q] = 255;
        if ((x * 7 + y * 13) % 97 == 0) s.distanceMap[q] = 1023;
      }
    // These limits repeat the extremes written into the map above, the 1023 of the invalid pixels
    // included.
    s.maxDistance = 1023;
    s.minDistance = 150;

    BuildDiscKernels(8);
    std::vector<uint8_t> work(3 * n);
    for (int p = 0; p < 3; ++p)
      DownscalePlaneU8(work.data() + p * n, input.data() + p * Px(fw, fh), fw, fh, ww, wh);
    AllocateLevelImages(work.data(), static_cast<uint32_t>(n));
    // Level l of every family: level 0 box-blurred with radius l (plus a
    // family-dependent offset so the families differ).
    LevelFamily* fams[3] = {&LevelPyramid.box, &LevelPyramid.plain, &LevelPyramid.extended};
    for (int f = 0; f < 3; ++f)
      for (int l = 1; l < LevelCount; ++l) {
        // A null luma pointer skips the level for all three planes; cb and cr are not tested on
        // their own.
        if (fams[f]->y[l] == nullptr) continue;
        for (int p = 0; p < 3; ++p) {
          uint8_t* dst = p == 0 ? fams[f]->y[l] : p == 1 ? fams[f]->cb[l] : fams[f]->cr[l];
          BoxBlurPlaneClipped(work.data() + p * n, dst, ww, wh, l);
          // The families get +0, +3 and +6, so a composition that reads the wrong family shows up
          // in the image. The sum is an int and is capped at 255 before narrowing: 253 + 6 gives
          // 255, not 3.
          for (size_t i = 0; i < n; ++i) dst[i] = static_cast<uint8_t>(std::min(255, dst[i] + 3 * f));
        }
      }
    // The top box level shares the buffers of the level below. This has to follow the fill loop,
    // or the pass for the top level would overwrite the level below with its larger radius.
    const int top = LevelCount - 1;
    LevelPyramid.box.y[top] = LevelPyramid.box.y[top - 1];
    LevelPyramid.box.cb[top] = LevelPyramid.box.cb[top - 1];
    LevelPyramid.box.cr[top] = LevelPyramid.box.cr[top - 1];
    BuildScaledGaussianKernels(wh);

    if (withHalfImage) {
      const uint32_t hw = fw / 2, hh = fh / 2;
      s.halfImage.resize(3 * Px(hw, hh));
      for (int p = 0; p < 3; ++p)
        DownscalePlaneU8(s.halfImage.data() + p * Px(hw, hh), input.data() + p * Px(fw, fh), fw, fh,
                         hw, hh);
      s.halfImageValid = 1;
    }
  }
  // The session is reset before the members are destroyed, so its pointer into input never
  // outlives the vector.
  ~HandCapture() {
    dmfoq::ReleaseLevelResources();
    dmfoq::gSession = dmfoq::SessionState{};
  }
  // Equal limits are what make the capture flat; the distance map keeps its two planes and need
  // not contain 500.
  void MakeFlat() { dmfoq::gSession.maxDistance = dmfoq::gSession.minDistance = 500; }
};

// How a generating call delivers: the composed and smoothed image copied,
// or enlarged (directly or through the half size) and composited.
enum class Route { kCopy, kFullDirect, kFullViaHalf, kLineDirect, kLineViaHalf };

// The expected image, built from the composition units in the order the
// route uses them.
inline std::vector<uint8_t> ExpectedImage(const HandCapture& c, Route route, uint8_t strength,
                                          int fx, int fy, uint32_t ow, uint32_t oh) {
  using namespace dmfoq;
  // Reads the live session, so the capture must still exist and speedMode must be the one in force
  // at the call being checked.
  const SessionState& s = gSession;
  const size_t n = Px(c.ww, c.wh);
  std::vector<uint8_t> composed(3 * n), levelMap(n), mask(n, 0), smoothed(3 * n);
  const bool wantMask = route != Route::kCopy;
  auto compose = s.speedMode ? ComposeRefocusFast : ComposeRefocus;
  // The focus point arrives in input pixels and is scaled to the working size, rounding down: fx =
  // 33 at 200 wide becomes 33 * 48 / 200 = 7.
  compose(composed.data(), s.distanceMap.data(), c.ww, c.wh, c.sw, c.sh, strength,
          static_cast<uint16_t>(uint64_t(fx) * c.ww / c.fw), static_cast<uint16_t>(uint64_t(fy) * c.wh / c.fh),
          6, 0, levelMap.data(), s.maxDistance, s.minDistance, mask.data(), wantMask);
  // Must run before the mask blur below, which reuses levelMap as its output.
  SmoothBlurSeams(composed.data(), smoothed.data(), c.ww, c.wh, levelMap.data(), s.depthEdgeMask.data());
  if (route == Route::kCopy) return smoothed;

  // Edits the mask in place. The run length is 7 * wh / 1080, so a 36-line mask passes unchanged,
  // while 720 lines give 4.
  RemoveThinMaskRuns(mask.data(), c.ww, c.wh);
  BuildBoxDivisionTables(8);
  // From here on levelMap holds the softened mask, no longer blur levels.
  GaussianBlurThreeBoxLut(mask.data(), levelMap.data(), c.ww, c.wh, 8);
  const uint32_t hw = c.fw / 2, hh = c.fh / 2;
  const size_t on = Px(ow, oh), fn = Px(c.fw, c.fh), hn = Px(hw, hh);
  std::vector<uint8_t> out(3 * on), half(3 * hn), sharp(3 * on);
  for (int p = 0; p < 3; ++p) {
    const uint8_t* sm = smoothed.data() + p * n;
    const uint8_t* in = c.input.data() + p * fn;
    switch (route) {
      // The smoothed image grows in two steps, for example 48 x 36 to 100 x 75 to 200 x 150.
      case Route::kFullViaHalf:
        UpscalePlaneU8(half.data() + p * hn, sm, c.ww, c.wh, hw, hh);
        UpscalePlaneU8(out.data() + p * on, half.data() + p * hn, hw, hh, ow, oh);
        break;
      case Route::kFullDirect:
        UpscalePlaneU8(out.data() + p * on, sm, c.ww, c.wh, ow, oh);
        break;
      // Here half holds the shrunk input instead, and the smoothed image is scaled in one step:
      // 4000 x 3000 goes through 2000 x 1500 to 1440 x 1080, and 960 x 720 straight to 1440 x
      // 1080.
      case Route::kLineViaHalf:
        DownscalePlaneU8(half.data() + p * hn, in, c.fw, c.fh, hw, hh);
        DownscalePlaneU8(sharp.data() + p * on, half.data() + p * hn, hw, hh, ow, oh);
        UpscalePlaneU8(out.data() + p * on, sm, c.ww, c.wh, ow, oh);
        break;
      // The target can be wider than the input, as with 16 x 1082 to 1920 x 1080.
      case Route::kLineDirect:
        DownscalePlaneU8(sharp.data() + p * on, in, c.fw, c.fh, ow, oh);
        UpscalePlaneU8(out.data() + p * on, sm, c.ww, c.wh, ow, oh);
        break;
      case Route::kCopy:
        break;
    }
  }
  const bool full = route == Route::kFullDirect || route == Route::kFullViaHalf;
  // The full routes lay the input itself over the result, so ow and oh must equal the input size
  // there; sharp is filled only by the line routes. The mask stays at the working size, hence the
  // last two arguments.
  CompositeFullResolution(out.data(), levelMap.data(), full ? c.input.data() : sharp.data(), ow,
                          static_cast<uint16_t>(oh), static_cast<uint16_t>(c.ww),
                          static_cast<uint16_t>(c.wh));
  return out;
}

}  // namespace composetest

#endif  // DMFOQ_TESTS_COMPOSE_GENERATE_TEST_UTIL_H_
