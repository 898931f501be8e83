// The input image (full size, YCbCr 4:4:4 planar) brought to the working
// size, one thread per plane: Y and Cb on threads of their own, Cr on the
// thread that runs DownscaleInputToWorkTask.
//
// Routes, picked once by exact size tests:
//   - working size == full size: a copy;
//   - working size below half the full size in both directions: full -> half
//     (kept in gSession.halfImage, halfImageValid set) -> working;
//   - otherwise: full -> working directly.
// Plane p of an image of N pixels starts at p * N (Y 0, Cb 1, Cr 2).
#ifndef DMFOQ_PREP_INPUT_DOWNSCALE_H_
#define DMFOQ_PREP_INPUT_DOWNSCALE_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// Buffers and sizes of one downscaling; the half fields are used by the half
// route only.
struct InputDownscaleJob {
  const uint8_t* input;
  int32_t fullWidth, fullHeight;
  uint8_t* half;
  int32_t halfWidth, halfHeight;
  uint8_t* work;
  int32_t workWidth, workHeight;
};

// Plane tasks: direct route (full -> working) and half route (full -> half ->
// working), for the Y and Cb planes.
void DownscaleInputToWorkYTask(const InputDownscaleJob& job);
void DownscaleInputToWorkCbTask(const InputDownscaleJob& job);
void DownscaleInputViaHalfYTask(const InputDownscaleJob& job);
void DownscaleInputViaHalfCbTask(const InputDownscaleJob& job);

// Thread body: shrinks gSession.inputImage (fullWidth x fullHeight) into the
// working image `work` (workWidth x workHeight) of the session's sizes.
// workPixels and fullPixels are the two images' pixel counts.
void DownscaleInputToWorkTask(uint8_t* work, size_t workPixels, size_t fullPixels);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_INPUT_DOWNSCALE_H_
