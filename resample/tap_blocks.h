// Horizontal u8 pass from a tap table, eight outputs per 16-byte window:
// for outputs 8b .. 8b + 7 every tap lies within src[base_b .. base_b + 15],
// so a byte shuffle gathers each tap's samples and the Q8 sum is formed in
// 16-bit lanes: out = (sum_t w_t * s[index_t] + 128) >> 8 (weights of one
// output add up to 256, so the sum fits 16 bits). Reductions by more than
// about 2, whose eight outputs span more than 16 samples, take a window of
// two 16-byte halves (each tap gathered from one half, the other shuffle
// giving 0). Blocks whose taps do not fit a window, and the outputs after
// the last full block, are left to the caller's plain loop. Used where the
// CPU has SSSE3.
#ifndef DMFOQ_RESAMPLE_TAP_BLOCKS_H_
#define DMFOQ_RESAMPLE_TAP_BLOCKS_H_

#include <cstdint>
#include <vector>

namespace dmfoq {

struct TapBlocks {
  int32_t pairs = 0;   // taps per output, rounded up to even, / 2
  int32_t blocks = 0;  // leading blocks of 8 outputs that take the vector loop
  std::vector<int32_t> base;
  bool wide = false;   // 32-byte windows: mask picks from the low half, maskHi from the high
  std::vector<uint8_t> mask;     // blocks * pairs * 16: tap 2p in bytes 0..7, 2p+1 in 8..15
  std::vector<uint8_t> maskHi;   // wide only, same layout
  std::vector<uint16_t> weight;  // blocks * pairs * 16
};

// The same for u16 samples, eight outputs per window of eight samples (16
// bytes), where the CPU has SSE4.1. Each output's taps are taken in pairs,
// so one 16-bit multiply-add per pair forms the 32-bit sum of two taps. The
// samples are offset by -32768 to fit signed lanes; since the weights of one
// output add up to 256, the offset takes 32768 * 256 off every sum, and it
// is added back before the rounding shift.
struct TapBlocksU16 {
  int32_t pairs = 0;
  int32_t blocks = 0;
  std::vector<int32_t> base;
  std::vector<uint8_t> mask;    // blocks * pairs * 32: outputs 0..3, then 4..7
  std::vector<int16_t> weight;  // blocks * pairs * 16: matching the mask's words
};

// index/weight: `taps` entries per output (padding taps have weight 0).
// Returns false (and leaves blocks = 0) when the vector loop is unavailable.
bool BuildTapBlocks(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                    int32_t srcN, TapBlocks* b);

bool BuildTapBlocksU16(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                       int32_t srcN, TapBlocksU16* b);

// Writes outputs 0 .. 8 * b.blocks - 1.
void ApplyTapBlocksU8(uint8_t* dst, const uint8_t* src, const TapBlocks& b);
void ApplyTapBlocksU16(uint16_t* dst, const uint16_t* src, const TapBlocksU16& b);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_TAP_BLOCKS_H_
