// Horizontal u8 pass from a tap table, eight outputs per 16-byte window:
// for outputs 8b .. 8b + 7 every tap lies within src[base_b .. base_b + 15],
// so a byte shuffle gathers each tap's samples and the Q8 sum is formed in
// 16-bit lanes: out = (sum_t w_t * s[index_t] + 128) >> 8 (weights of one
// output add up to 256, so the sum fits 16 bits). Blocks whose taps do not
// fit a window, and the outputs after the last full block, are left to the
// caller's plain loop. Used where the CPU has SSSE3.
#ifndef DMFOQ_RESAMPLE_TAP_BLOCKS_H_
#define DMFOQ_RESAMPLE_TAP_BLOCKS_H_

#include <cstdint>
#include <vector>

namespace dmfoq {

struct TapBlocks {
  int32_t pairs = 0;   // taps per output, rounded up to even, / 2
  int32_t blocks = 0;  // leading blocks of 8 outputs that take the vector loop
  std::vector<int32_t> base;
  std::vector<uint8_t> mask;     // blocks * pairs * 16: tap 2p in bytes 0..7, 2p+1 in 8..15
  std::vector<uint16_t> weight;  // blocks * pairs * 16
};

// index/weight: `taps` entries per output (padding taps have weight 0).
// Returns false (and leaves blocks = 0) when the vector loop is unavailable.
bool BuildTapBlocks(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                    int32_t srcN, TapBlocks* b);

// Writes outputs 0 .. 8 * b.blocks - 1.
void ApplyTapBlocksU8(uint8_t* dst, const uint8_t* src, const TapBlocks& b);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_TAP_BLOCKS_H_
