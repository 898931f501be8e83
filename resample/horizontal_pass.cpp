// Horizontal pass from per-output taps: out[i] = (sum_t w * s[index] + 128) >> 8.
#include "resample/horizontal_pass.h"

#include <algorithm>

#include "resample/scale_row.h"

namespace dmfoq {

// Flattens the axis taps into tables with a fixed taps_ entries per output, so that output i
// starts at i * taps_, then builds the vector blocks from them.
HorizontalPass::HorizontalPass(const ResizeAxisParams& axis, int32_t srcN, int32_t dstN,
                               int sampleBytes)
    : dstN_(dstN) {
  if (axis.grows != 0 || srcN == 1) {  // one source column always replicates
    GrowTaps g;
    BuildGrowTaps(axis, srcN, dstN, &g);
    taps_ = 2;
    index_.resize(static_cast<size_t>(dstN) * 2);
    weight_.resize(static_cast<size_t>(dstN) * 2);
    for (int32_t i = 0; i < dstN; ++i) {
      index_[2 * i] = g.lo[i];
      index_[2 * i + 1] = g.hi[i];
      // A phase of 0 gives the weights 256 and 0, and 256 does not fit a byte, hence the 16-bit
      // table.
      weight_[2 * i] = static_cast<uint16_t>(256 - g.frac[i]);
      weight_[2 * i + 1] = g.frac[i];
    }
  } else {
    ShrinkTaps s;
    BuildShrinkTaps(axis, srcN, dstN, &s);
    taps_ = std::max<int32_t>(s.maxTaps, 1);
    index_.assign(static_cast<size_t>(dstN) * taps_, 0);
    weight_.assign(static_cast<size_t>(dstN) * taps_, 0);
    for (int32_t i = 0; i < dstN; ++i) {
      const int32_t b = s.first[i], e = s.first[i + 1];
      for (int32_t t = 0; t < taps_; ++t) {
        // With taps_ = 3, b = 3 and e = 5, the slots take source taps 3, 4 and 4 again, the last
        // with weight 0.
        const size_t o = static_cast<size_t>(i) * taps_ + t;
        // Padding repeats the last index (weight 0) so reads stay in the row.
        index_[o] = b + t < e ? s.index[b + t] : (e > b ? s.index[e - 1] : 0);
        weight_[o] = b + t < e ? s.weight[b + t] : 0;
      }
    }
  }
  // Only one of the two block tables is built, so the Run overload called later must match
  // sampleBytes.
  if (sampleBytes == 1)
    BuildTapBlocks(index_.data(), weight_.data(), taps_, dstN, srcN, &blocks_);
  else
    BuildTapBlocksU16(index_.data(), weight_.data(), taps_, dstN, srcN, &blocks16_);
}

template <typename T>
void HorizontalPass::RunFrom(T* dst, const T* src, int32_t first) const {
  const int32_t* idx = index_.data() + static_cast<size_t>(first) * taps_;
  const uint16_t* w = weight_.data() + static_cast<size_t>(first) * taps_;
  if (taps_ == 2) {
    for (int32_t i = first; i < dstN_; ++i, idx += 2, w += 2)
      dst[i] = static_cast<T>((uint32_t{w[0]} * src[idx[0]] + uint32_t{w[1]} * src[idx[1]] + 128) >> 8);
    return;
  }
  for (int32_t i = first; i < dstN_; ++i, idx += taps_, w += taps_) {
    // Starting at 128 does the rounding; with weights adding up to 256, a u16 sum peaks at 256 *
    // 65535 + 128 and fits 32 bits.
    uint32_t sum = 128;
    for (int32_t t = 0; t < taps_; ++t) sum += uint32_t{w[t]} * src[idx[t]];
    dst[i] = static_cast<T>(sum >> 8);
  }
}

// The vector loop covers 8 outputs per block and RunFrom the rest: 20 outputs with 2 blocks leave
// 16 to 19, and 0 blocks leave the whole row.
void HorizontalPass::Run(uint8_t* dst, const uint8_t* src) const {
  ApplyTapBlocksU8(dst, src, blocks_);
  RunFrom(dst, src, 8 * blocks_.blocks);
}

void HorizontalPass::Run(uint16_t* dst, const uint16_t* src) const {
  ApplyTapBlocksU16(dst, src, blocks16_);
  RunFrom(dst, src, 8 * blocks16_.blocks);
}

}  // namespace dmfoq
