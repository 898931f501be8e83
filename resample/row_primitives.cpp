// Single-row blocks of the Q8 resampling scheme (see interleaved.h).
#include <algorithm>

#include "resample/interleaved.h"

namespace dmfoq {

// position is the Q8 end of sample k, measured from the start of the current output. For 5 to 4
// (step 204, remainder 4, divisor 5), sample 0 adds 204; sample 1 ends at 409 with w = 205, so 205
// - 409 + 256 = 52 closes output 0 and 409 - 256 = 153 opens output 1.
int32_t ShrinkRowAreaQ8(uint8_t* dst, const uint8_t* src, int32_t step, int32_t divisor,
                        int32_t stepRemainder, int32_t position, int32_t error, int32_t dstN,
                        int32_t srcN) {
  // step < 1 would never reach the next output: refuse it rather than spin.
  if (dstN < 1 || srcN < 1 || step < 1) return position;
  uint32_t acc = 0;
  bool first = true;
  int32_t out = 0;
  for (int32_t k = 0; out < dstN; ++k) {
    const uint32_t v = src[std::min(k, srcN - 1)];
    int32_t w = step;
    if (error >= divisor) {
      ++w;
      error -= divisor;
    }
    error += stepRemainder;
    // The carry moves position now, but error is reduced only in the next round, where the same
    // test widens w; the two must agree or the weights no longer add up to 256.
    const int32_t carry = error >= divisor ? 1 : 0;
    if (position > 255) {
      if (!first) dst[out++] = static_cast<uint8_t>((acc + static_cast<uint32_t>(w - position + 256) * v + 128) >> 8);
      acc = static_cast<uint32_t>(position - 256) * v;
      position -= 256;
    } else {
      acc = first ? static_cast<uint32_t>(position) * v : acc + static_cast<uint32_t>(w) * v;
    }
    first = false;
    position = step + position + carry;
    if (k == srcN) k = srcN - 1;  // clamped reads past the end; keeps k bounded
  }
  return position;
}

void AccumulateRowWeighted(uint32_t* acc, const uint8_t* src, uint32_t weight, int32_t n) {
  for (int32_t i = 0; i < n; ++i) acc[i] += weight * src[i];
}

void FinishInterleavedRowQ8(uint8_t* dst, uint32_t* acc, const uint8_t* src, uint32_t endWeight,
                            uint32_t nextWeight, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t v = src[2 * i];
    dst[i] = static_cast<uint8_t>((acc[i] + endWeight * v + 128) >> 8);
    // The row that closes one output also opens the next, so acc is overwritten only after dst has
    // used it.
    acc[i] = nextWeight * v;
  }
}

void GrowRowBilinearQ8(uint8_t* dst, const uint8_t* src, int32_t step, int32_t divisor,
                       int32_t stepRemainder, int32_t lead, int32_t error, int32_t dstN,
                       int32_t srcN) {
  if (dstN < 1 || srcN < 1) return;
  // Unsigned arithmetic: caller values outside the usual ranges wrap instead
  // of overflowing; reads stay clamped to the row.
  uint32_t phase = 0u - static_cast<uint32_t>(lead);
  // j counts whole source samples and phase keeps the Q8 rest. For 2 to 4 (step 128, lead 64) the
  // phases are -64, 64, 192, then 320, which becomes j = 1 with phase 64.
  int64_t err = error;
  int64_t j = 0;
  for (int32_t i = 0; i < dstN; ++i) {
    const int32_t jl = static_cast<int32_t>(std::min<int64_t>(j, srcN - 1));
    const int32_t jr = static_cast<int32_t>(std::min<int64_t>(j + 1, srcN - 1));
    if (static_cast<int32_t>(phase) < 0)
      dst[i] = src[jl];
    else
      dst[i] = static_cast<uint8_t>(((256u - phase) * src[jl] + phase * src[jr] + 128u) >> 8);
    err += stepRemainder;
    phase += static_cast<uint32_t>(step);
    if (err >= divisor) {
      ++phase;
      err -= divisor;
    }
    // One subtraction is enough because an enlarging step, carry included, is at most 256.
    if (static_cast<int32_t>(phase) > 255) {
      phase -= 256;
      ++j;
    }
  }
}

void BlendInterleavedRowsQ8(uint8_t* dst, const uint8_t* rowA, const uint8_t* rowB,
                            uint32_t weight, int32_t n) {
  // A weight above 256 makes wa negative, so the sum is signed and clamped: weight 300 with A =
  // 100 and B = 0 gives -16, stored as 0.
  const int64_t wb = weight, wa = 256 - wb;
  for (int32_t i = 0; i < n; ++i) {
    const int64_t v = (wb * rowB[2 * i] + wa * rowA[2 * i] + 128) / 256;
    dst[i] = static_cast<uint8_t>(std::min<int64_t>(255, std::max<int64_t>(0, v)));
  }
}

}  // namespace dmfoq
