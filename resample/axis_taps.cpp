// Runs the stepping of one axis over sample positions instead of samples.
#include "resample/axis_taps.h"

#include <algorithm>

namespace dmfoq {

void BuildGrowTaps(ResizeAxisParams a, int32_t n, int32_t dstN, GrowTaps* t) {
  if (n == 1) {  // one source sample: hold the phase negative forever
    a.start = -255;
    a.step = 0;
    a.stepRemainder = 0;
  }
  t->lo.resize(dstN);
  t->hi.resize(dstN);
  t->frac.resize(dstN);
  int32_t phase = a.start, err = a.error, j = 0;
  for (int32_t i = 0; i < dstN; ++i) {
    const int32_t jl = std::min(j, n - 1);
    if (phase < 0) {  // before the first centre: replicate s[0]
      t->lo[i] = t->hi[i] = jl;
      t->frac[i] = 0;
    } else {
      t->lo[i] = jl;
      t->hi[i] = std::min(j + 1, n - 1);
      t->frac[i] = static_cast<uint16_t>(phase);
    }
    err += a.stepRemainder;
    phase += a.step;
    if (err >= a.divisor) {
      ++phase;
      err -= a.divisor;
    }
    if (phase > 255) {
      phase -= 256;
      ++j;
    }
  }
}

void BuildShrinkTaps(const ResizeAxisParams& a, int32_t n, int32_t dstN, ShrinkTaps* t) {
  t->first.assign(1, 0);
  t->index.clear();
  t->weight.clear();
  t->index.reserve(static_cast<size_t>(n) + dstN + 1);
  t->weight.reserve(static_cast<size_t>(n) + dstN + 1);
  int32_t out = 0;
  auto add = [&](int32_t k, int32_t w) {
    if (w == 0 || out >= dstN) return;
    t->index.push_back(k);
    t->weight.push_back(static_cast<uint16_t>(w));
  };
  int32_t pos = a.start, err = a.error;
  bool firstSample = true;
  // The last sample ends exactly on the last output's edge, so that output is
  // closed by one more (clamped, zero-share) sample: at most n + 1 steps.
  for (int32_t k = 0; k <= n && out < dstN; ++k) {
    const int32_t kk = std::min(k, n - 1);
    int32_t w = a.step;
    if (err >= a.divisor) {
      ++w;
      err -= a.divisor;
    }
    err += a.stepRemainder;
    const int32_t carry = err >= a.divisor ? 1 : 0;
    if (pos > 255) {
      if (!firstSample) {
        add(kk, w - pos + 256);
        ++out;
        t->first.push_back(static_cast<int32_t>(t->index.size()));
      }
      add(kk, pos - 256);
      pos -= 256;
    } else {
      add(kk, firstSample ? pos : w);
    }
    firstSample = false;
    pos = a.step + pos + carry;
  }
  // Outputs never closed (only with inconsistent values) read nothing.
  while (static_cast<int32_t>(t->first.size()) < dstN + 1)
    t->first.push_back(static_cast<int32_t>(t->index.size()));
  t->maxTaps = 0;
  for (int32_t i = 0; i < dstN; ++i) t->maxTaps = std::max(t->maxTaps, t->first[i + 1] - t->first[i]);
}

}  // namespace dmfoq
