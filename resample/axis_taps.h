// Per-axis tap tables of the generic resampler. The stepping of an axis does
// not depend on the samples, so it is run once per call to record, for every
// output, which source samples it reads and with which Q8 weights; the passes
// then apply the tables to every row (horizontal) or to whole rows (vertical).
// The tables hold exactly the weights of the stepping, so the sums, and hence
// the rounded samples, are the stepping's own.
#ifndef DMFOQ_RESAMPLE_AXIS_TAPS_H_
#define DMFOQ_RESAMPLE_AXIS_TAPS_H_

#include <cstdint>
#include <vector>

#include "resample/resample.h"

namespace dmfoq {

// Enlarging (or equal) axis: output i = ((256 - frac) * s[lo] + frac * s[hi]
// + 128) >> 8, lo and hi already clamped to the line.
struct GrowTaps {
  std::vector<int32_t> lo, hi;
  std::vector<uint16_t> frac;
};

// Reducing axis: output i = (sum over e in [first[i], first[i + 1]) of
// weight[e] * s[index[e]] + 128) >> 8. Only non-zero weights are kept.
struct ShrinkTaps {
  std::vector<int32_t> first;  // dstN + 1 entries
  std::vector<int32_t> index;
  std::vector<uint16_t> weight;
  int32_t maxTaps = 0;
};

// `single` selects the one-sample-line rule (srcW or srcH == 1): every
// output repeats s[0].
void BuildGrowTaps(ResizeAxisParams a, int32_t n, int32_t dstN, GrowTaps* t);
void BuildShrinkTaps(const ResizeAxisParams& a, int32_t n, int32_t dstN, ShrinkTaps* t);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_AXIS_TAPS_H_
