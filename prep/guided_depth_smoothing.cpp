/*
 * Smooths a disparity map with weights that fall with guide difference and distance.
 * SmoothDepthGuidedThreads copies the input, prepares the squares and a shared row counter, then
 * runs the same worker on the caller and on extra threads. Workers read only the input planes and
 * write separate output rows, so scheduling cannot change the result.
 */
#include "prep/guided_depth_smoothing.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "prep/disparity_format.h"
#include "prep/joining_thread.h"

namespace dmfoq {
namespace {

// Needs a valid pixel at least span from each border. Its own term has e = 12, so weight is at
// least 4096 and the division never meets zero.
uint16_t SmoothOnePixel(const SmoothDepthGuidedJob& j, uint32_t x, uint32_t y) {
  const size_t w = j.width;
  const int32_t g0 = j.guide[y * w + x];
  const int32_t span = static_cast<int32_t>(j.span);
  uint32_t sum = 0, weight = 0;
  for (int32_t dy = -span; dy <= span; ++dy) {
    // A negative dy wraps in u32 arithmetic, but y >= span brings the sum back to the right row.
    const size_t row = (y + dy) * w;
    const uint16_t* in = j.in + row;
    const uint8_t* guide = j.guide + row;
    const uint32_t sy = j.squares[dy + span];
    for (int32_t dx = -span; dx <= span; ++dx) {
      const uint32_t d = in[x + dx];
      if (d >= kInvalidDisparity) continue;
      const int64_t spatial = (sy + j.squares[dx + span]) >> 5;
      // A guide difference of 20 at offset (4, 8) gives e = 12 - (20 >> 3) - (80 >> 5) = 8, so
      // that neighbour weighs 256.
      const int64_t e = 12 - (std::abs(guide[x + dx] - g0) >> 3) - spatial;
      if (e >= 0) {
        sum += d << e;
        weight += 1u << e;
      } else if (e > -16) {
        sum += d >> -e;
      }
    }
  }
  return static_cast<uint16_t>(sum / weight);
}

}  // namespace

void SmoothDepthGuidedRowsWorker(const SmoothDepthGuidedJob& job) {
  for (;;) {
    // The atomic increment hands out each row once; every worker stops on its first number at or
    // past rowEnd.
    const uint32_t y = job.nextRow->fetch_add(1);
    if (y >= job.rowEnd) return;
    const size_t row = static_cast<size_t>(y) * job.width;
    for (uint32_t x = job.colBegin; x < job.colEnd; ++x) {
      if (job.in[row + x] >= kInvalidDisparity) continue;  // keeps its copied value
      job.out[row + x] = SmoothOnePixel(job, x, y);
    }
  }
}

void SmoothDepthGuidedRowsTask(const SmoothDepthGuidedJob* job) { SmoothDepthGuidedRowsWorker(*job); }

void SmoothDepthGuidedThreads(uint16_t* out, const uint16_t* in, const uint8_t* guide,
                              uint16_t width, uint16_t height, uint32_t r, int workerThreads) {
  const size_t n = static_cast<size_t>(width) * height;
  if (n == 0) return;
  std::memcpy(out, in, n * sizeof(uint16_t));
  // Doubling in 64 bits keeps a large r from wrapping and slipping past the size test.
  const uint64_t span = 2 * static_cast<uint64_t>(r);
  // Nothing lies 2r inside the borders: everything stays copied.
  if (2 * span >= width || 2 * span >= height) return;
  const uint32_t s = static_cast<uint32_t>(span);

  std::vector<uint32_t> squares(2 * s + 1);
  for (uint32_t i = 0; i <= 2 * s; ++i) {
    const int64_t k = static_cast<int64_t>(i) - s;
    squares[i] = static_cast<uint32_t>(k * k);
  }
  std::atomic<uint32_t> next{s};
  const SmoothDepthGuidedJob job{&next,  height - s, s,     width - s, s,
                                 squares.data(), guide, width, in,        out};
  // Declared after the counter, squares and job, so unwinding joins the threads before the data
  // they point to is destroyed.
  std::vector<std::unique_ptr<JoiningThread>> workers;
  workers.reserve(workerThreads > 0 ? workerThreads : 0);
  for (int i = 0; i < workerThreads; ++i)
    workers.push_back(std::make_unique<JoiningThread>(SmoothDepthGuidedRowsTask, &job));
  SmoothDepthGuidedRowsWorker(job);
  for (auto& t : workers) t->Join();
}

void SmoothDepthGuided(uint16_t* out, const uint16_t* in, const uint8_t* guide, uint16_t width,
                       uint16_t height, uint32_t r) {
  SmoothDepthGuidedThreads(out, in, guide, width, height, r, 3);
}

}  // namespace dmfoq
