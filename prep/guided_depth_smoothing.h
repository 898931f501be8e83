// Edge-aware smoothing of a disparity map with an 8-bit guide image.
//
// For each pixel (x, y) of the inner region (at least 2r from every border)
// whose value is valid (below 1023), over the window dy, dx = -2r .. 2r:
//   e = 12 - (|guide(x+dx, y+dy) - guide(x, y)| >> 3) - ((dy^2 + dx^2) >> 5)
//   each valid neighbour d adds d << e to the sum and 1 << e to the weight
//   when e >= 0, and only d >> -e to the sum when e < 0 (nothing once -e
//   reaches 16, where every 10-bit value shifts out);
//   out = sum / weight (u32, truncating; weight >= 4096 from the pixel itself).
// The weight halves for every 8 grey levels of guide difference and every 32
// units of squared distance. Pixels outside the inner region, and invalid
// pixels, are copied. Values of 1023 and above are invalid.
// With r = 4 the window is 17 x 17; other radii keep the square window of
// side 4r + 1, so no read leaves the planes or the square table.
#ifndef DMFOQ_PREP_GUIDED_DEPTH_SMOOTHING_H_
#define DMFOQ_PREP_GUIDED_DEPTH_SMOOTHING_H_

#include <atomic>
#include <cstdint>

namespace dmfoq {

// Shared job of the row workers: rows [next, rowEnd), columns
// [colBegin, colEnd), window half-span `span` (= 2r), squares[k + span] = k^2.
struct SmoothDepthGuidedJob {
  std::atomic<uint32_t>* nextRow;
  uint32_t rowEnd;
  uint32_t colBegin, colEnd;
  uint32_t span;
  const uint32_t* squares;
  const uint8_t* guide;
  uint32_t width;
  const uint16_t* in;
  uint16_t* out;
};

// Takes rows from the shared counter until they run out.
void SmoothDepthGuidedRowsWorker(const SmoothDepthGuidedJob& job);
// Thread body running the worker.
void SmoothDepthGuidedRowsTask(const SmoothDepthGuidedJob* job);

// out and in must not overlap; both and guide are width x height.
void SmoothDepthGuided(uint16_t* out, const uint16_t* in, const uint8_t* guide, uint16_t width,
                       uint16_t height, uint32_t r);

// The same with `workerThreads` threads besides the caller (0 = caller only);
// the result does not depend on the count.
void SmoothDepthGuidedThreads(uint16_t* out, const uint16_t* in, const uint8_t* guide,
                              uint16_t width, uint16_t height, uint32_t r, int workerThreads);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_GUIDED_DEPTH_SMOOTHING_H_
