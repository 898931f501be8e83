// The horizontal pass of the generic resampler for one size pair: its tap
// tables, built once, applied to every intermediate row (internal).
#ifndef DMFOQ_RESAMPLE_HORIZONTAL_PASS_H_
#define DMFOQ_RESAMPLE_HORIZONTAL_PASS_H_

#include <cstdint>
#include <vector>

#include "resample/axis_taps.h"
#include "resample/resample.h"
#include "resample/tap_blocks.h"

namespace dmfoq {

class HorizontalPass {
 public:
  // `axis` is the x record of InitResizeParams(srcN, ., dstN, .);
  // sampleBytes (1 or 2) picks the vector tables to build, for the Run
  // overload that will be called.
  HorizontalPass(const ResizeAxisParams& axis, int32_t srcN, int32_t dstN, int sampleBytes);
  void Run(uint8_t* dst, const uint8_t* src) const;
  void Run(uint16_t* dst, const uint16_t* src) const;
  // True when the u8 pass takes the shuffle-gather loop for most outputs.
  bool Vectorised() const { return blocks_.blocks > 0; }

 private:
  template <typename T>
  void RunFrom(T* dst, const T* src, int32_t first) const;

  int32_t dstN_;
  int32_t taps_ = 0;              // taps per output (2 when enlarging)
  std::vector<int32_t> index_;    // dstN * taps
  std::vector<uint16_t> weight_;  // dstN * taps, padding taps 0
  TapBlocks blocks_;              // u8 vector loop, where available
  TapBlocksU16 blocks16_;         // u16 vector loop, where available
};

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_HORIZONTAL_PASS_H_
