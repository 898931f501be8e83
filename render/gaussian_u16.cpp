// Separable integer Gaussian smoothing of a u16 plane, in place.
//
// Taps k[0..2r] (tap j weights offset j - r), T = their sum. Row pass from
// the plane into a temporary, then column pass back:
//   out = (sum over in-plane taps of k[j] * s) / (sum of those taps' weights)
// with unsigned 32-bit sums and truncating unsigned division. Positions whose
// whole window lies inside divide by T; near the borders the taps that fall
// outside are dropped and the weights renormalised, so a flat plane stays
// flat. A divisor of 0 (only possible with zero taps) gives 0.
//
// Rows are handed out one at a time from an atomic counter to three worker
// threads and the caller; each output row is written by one participant, and
// the joins order the row pass before the column pass. The result does not
// depend on which participant took which row.
#include "render/gaussian_u16.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace dmfoq {

namespace {

constexpr int32_t kWorkers = 3;
constexpr int32_t kChunk = 256;  // accumulator block on the stack

inline uint16_t Divide(uint32_t sum, uint32_t weight) {
  return weight != 0 ? static_cast<uint16_t>(sum / weight) : 0;
}

template <void (*Body)(const GaussianTaskCapture&, int32_t)>
void RunRows(const GaussianTaskCapture& c) {
  for (;;) {
    const int32_t y = c.nextRow->fetch_add(1);
    if (y >= c.rowLimit) break;
    Body(c, y);
  }
}

// Starts up to kWorkers threads on task, runs it on the caller too, joins.
// A thread that cannot be started only leaves more rows to the others.
void RunPhase(void (*task)(const GaussianTaskCapture&), const GaussianTaskCapture& capture) {
  std::vector<std::thread> workers;
  workers.reserve(kWorkers);
  for (int32_t i = 0; i < kWorkers; ++i) {
    try {
      workers.emplace_back(task, std::cref(capture));
    } catch (const std::system_error&) {
      break;
    }
  }
  task(capture);
  for (std::thread& t : workers) t.join();
}

}  // namespace

void GaussianBlurU16Row(const GaussianTaskCapture& c, int32_t y) {
  const int32_t w = c.width;
  const int32_t r = c.radius;
  const uint16_t* k = c.kernel;
  const uint16_t* s = c.src + static_cast<size_t>(y) * w;
  uint16_t* d = c.dst + static_cast<size_t>(y) * w;

  auto border = [&](int32_t x) {
    uint32_t sum = 0, weight = 0;
    const int32_t j0 = std::max(0, r - x);
    const int32_t j1 = std::min(2 * r, w - 1 - x + r);
    for (int32_t j = j0; j <= j1; ++j) {
      sum += static_cast<uint32_t>(k[j]) * s[x - r + j];
      weight += k[j];
    }
    d[x] = Divide(sum, weight);
  };

  const int32_t x0 = r;               // first interior column
  const int32_t x1 = w - r;           // one past the last
  for (int32_t x = 0; x < std::min(x0, w); ++x) border(x);
  for (int32_t base = x0; base < x1; base += kChunk) {
    const int32_t n = std::min(kChunk, x1 - base);
    uint32_t acc[kChunk] = {};
    for (int32_t j = 0; j <= 2 * r; ++j) {
      const uint32_t tap = k[j];
      const uint16_t* in = s + base - r + j;
      for (int32_t i = 0; i < n; ++i) acc[i] += tap * in[i];
    }
    for (int32_t i = 0; i < n; ++i) d[base + i] = Divide(acc[i], c.total);
  }
  for (int32_t x = std::max(x1, std::min(x0, w)); x < w; ++x) border(x);
}

void GaussianBlurU16Column(const GaussianTaskCapture& c, int32_t y) {
  const int32_t w = c.width;
  const int32_t h = c.height;
  const int32_t r = c.radius;
  const uint16_t* k = c.kernel;
  uint16_t* d = c.dst + static_cast<size_t>(y) * w;

  // Rows of the window that lie inside the plane, and their weight.
  const int32_t j0 = std::max(0, r - y);
  const int32_t j1 = std::min(2 * r, h - 1 - y + r);
  uint32_t weight = c.total;
  if (j0 != 0 || j1 != 2 * r) {
    weight = 0;
    for (int32_t j = j0; j <= j1; ++j) weight += k[j];
  }
  for (int32_t base = 0; base < w; base += kChunk) {
    const int32_t n = std::min(kChunk, w - base);
    uint32_t acc[kChunk] = {};
    for (int32_t j = j0; j <= j1; ++j) {
      const uint32_t tap = k[j];
      const uint16_t* in = c.src + static_cast<size_t>(y - r + j) * w + base;
      for (int32_t i = 0; i < n; ++i) acc[i] += tap * in[i];
    }
    for (int32_t i = 0; i < n; ++i) d[base + i] = Divide(acc[i], weight);
  }
}

void GaussianBlurU16RowsTask(const GaussianTaskCapture& capture) {
  RunRows<GaussianBlurU16Row>(capture);
}

void GaussianBlurU16ColumnsTask(const GaussianTaskCapture& capture) {
  RunRows<GaussianBlurU16Column>(capture);
}

void GaussianBlurU16Threaded(uint16_t* map, int32_t w, int32_t h, int32_t r,
                             const uint16_t* kernel) {
  if (map == nullptr || kernel == nullptr || w <= 0 || h <= 0 || r < 0) return;
  uint32_t total = 0;
  for (int32_t j = 0; j <= 2 * r; ++j) total += kernel[j];
  if (total == 0) return;  // no weights: nothing to smooth with

  std::vector<uint16_t> temp(static_cast<size_t>(w) * h);
  std::atomic<int32_t> nextRow{0};
  GaussianTaskCapture capture{&nextRow, h, w, h, r, map, kernel, temp.data(), total};
  RunPhase(GaussianBlurU16RowsTask, capture);

  // Column pass: the caller does the top and bottom bands, the team the
  // rows whose window lies inside.
  capture.src = temp.data();
  capture.dst = map;
  const int32_t top = std::min(r, h);
  const int32_t bottom = std::max(h - r, top);
  for (int32_t y = 0; y < top; ++y) GaussianBlurU16Column(capture, y);
  nextRow.store(top);
  capture.rowLimit = bottom;
  RunPhase(GaussianBlurU16ColumnsTask, capture);
  for (int32_t y = bottom; y < h; ++y) GaussianBlurU16Column(capture, y);
}

}  // namespace dmfoq
