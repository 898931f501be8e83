// Separable integer Gaussian smoothing of a u16 plane in place, rows spread
// over three worker threads and the caller.
//
// kernel: 2r + 1 u16 taps, tap j weighting offset j - r; T = sum of taps.
// Row pass (map -> temporary) then column pass (temporary -> map):
//   out = (sum of tap x sample) / (sum of the taps whose sample lies inside
//   the plane), unsigned 32-bit, truncated. Away from the borders the divisor
//   is T, so a flat plane stays flat everywhere.
#ifndef DMFOQ_RENDER_GAUSSIAN_U16_H_
#define DMFOQ_RENDER_GAUSSIAN_U16_H_

#include <atomic>
#include <cstdint>

namespace dmfoq {

// What each worker of one phase shares.
struct GaussianTaskCapture {
  std::atomic<int32_t>* nextRow;
  int32_t rowLimit;
  int32_t width;
  int32_t height;
  int32_t radius;
  const uint16_t* src;
  const uint16_t* kernel;
  uint16_t* dst;
  uint32_t total;
};

// Horizontal pass of row y of capture.src into capture.dst.
void GaussianBlurU16Row(const GaussianTaskCapture& capture, int32_t y);
// Vertical pass producing row y of capture.dst from capture.src.
void GaussianBlurU16Column(const GaussianTaskCapture& capture, int32_t y);

// Worker loops: take rows from *nextRow until rowLimit.
void GaussianBlurU16RowsTask(const GaussianTaskCapture& capture);
void GaussianBlurU16ColumnsTask(const GaussianTaskCapture& capture);

void GaussianBlurU16Threaded(uint16_t* map, int32_t w, int32_t h, int32_t r,
                             const uint16_t* kernel);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_GAUSSIAN_U16_H_
