// Smoothing of the seams between blur levels near depth edges.
//
// Marking: every pixel (x, y) with k <= x < w-k, k <= y < h-k and a nonzero
// depth-edge value is a window centre (k = 3h / 1080). When some nonzero
// level of its (2k+1)^2 window differs from the centre's level, every pixel
// of the window is flagged and its smoothing level raised to the mean of the
// window's nonzero levels (sum / count, truncating).
//
// Filtering: a flagged pixel with smoothing level L and radius
// r = scaledRadius[L] > 0 is replaced by the Gaussian (ScaledKernels) of the
// composed image, horizontally then vertically. Where all 2r+1 taps lie
// inside the line (columns / rows t .. len-t-1, t the largest radius) the
// weighted sum is divided through the level's table; in the border bands the
// taps outside the line are left out and the sum is divided by the weight of
// the taps inside. Only flagged pixels with r > 0 change.
#ifndef DMFOQ_COMPOSE_SEAM_SMOOTHING_H_
#define DMFOQ_COMPOSE_SEAM_SMOOTHING_H_

#include <cstdint>

namespace dmfoq {

// Kernels of the smoothing levels 0 .. levels-1 (ScaledKernels).
struct SeamKernels {
  uint32_t levels = 0;
  const uint32_t* radius = nullptr;
  const uint16_t* const* gaussian = nullptr;
  const uint8_t* const* sumDivTable = nullptr;
};

SeamKernels SessionSeamKernels();

// composed is only read; out receives the result (both w x h YCbCr 4:4:4).
void SmoothBlurSeams(const uint8_t* composed, uint8_t* out, uint32_t w, uint32_t h,
                     const uint8_t* levelMap, const uint8_t* depthEdgeMask);

void SmoothBlurSeamsWith(const SeamKernels& kernels, const uint8_t* composed, uint8_t* out,
                         uint32_t w, uint32_t h, const uint8_t* levelMap,
                         const uint8_t* depthEdgeMask);

// The marking pass alone: flags (0/1) and smoothing levels of every pixel.
// flags and levels must be zero on entry.
void MarkBlurSeams(const uint8_t* levelMap, const uint8_t* depthEdgeMask, uint32_t w, uint32_t h,
                   uint8_t* flags, uint8_t* levels);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_SEAM_SMOOTHING_H_
