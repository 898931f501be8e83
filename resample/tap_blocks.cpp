// Shuffle-gather kernel of the table-driven horizontal u8 pass.
#include "resample/tap_blocks.h"

#include <algorithm>

#include "resample/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Where this is not defined, the #if tests below read it as 0: the builders return false and the
// apply functions do nothing, so the caller's plain loop does the whole row.
#define DMFOQ_TAP_BLOCKS_X86 1
#endif

namespace dmfoq {

#if DMFOQ_TAP_BLOCKS_X86
namespace {

// Two blocks at a time, one per 128-bit lane (the byte shuffle works within
// lanes); the odd block left over goes to the SSSE3 loop.
__attribute__((target("avx2"))) inline __m256i Load2(const void* lo, const void* hi) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lo))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi)), 1);
}

// Returns the number of blocks written, which is even; ApplySsse3 continues from there.
__attribute__((target("avx2"))) int32_t ApplyAvx2(uint8_t* dst, const uint8_t* src,
                                                  const TapBlocks& b) {
  const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi16(128);
  // Counts table entries per block. mask and weight hold the same number of entries, so it serves
  // as the offset into both, although a weight takes two bytes.
  const size_t blockBytes = static_cast<size_t>(b.pairs) * 16;
  int32_t k = 0;
  for (; k + 1 < b.blocks; k += 2) {
    const __m256i win = Load2(src + b.base[k], src + b.base[k + 1]);
    const uint8_t* m = b.mask.data() + k * blockBytes;
    const uint16_t* w = b.weight.data() + k * blockBytes;
    __m256i acc = round;
    for (int32_t p = 0; p < b.pairs; ++p, m += 16, w += 16) {
      // Within each lane, bytes 0..7 of v are tap 2p of the eight outputs and bytes 8..15 tap 2p +
      // 1, hence the low and high unpacks below.
      const __m256i v = _mm256_shuffle_epi8(win, Load2(m, m + blockBytes));
      const __m256i w0 = Load2(w, w + blockBytes), w1 = Load2(w + 8, w + 8 + blockBytes);
      // Keeping the low 16 bits of each product loses nothing, because a whole sum with its
      // rounding term is at most 65408.
      acc = _mm256_add_epi16(acc, _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), w0));
      acc = _mm256_add_epi16(acc, _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), w1));
    }
    // The shift must be logical, since sums above 32767 would look negative to an arithmetic one.
    acc = _mm256_srli_epi16(acc, 8);
    // Packing works per lane and leaves the two blocks in quadwords 0 and 2; 0x08 brings them
    // together in the low half, ready for one 16-byte store.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(acc, acc), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * k), _mm256_castsi256_si128(packed));
  }
  return k;
}

__attribute__((target("ssse3"))) void ApplySsse3(uint8_t* dst, const uint8_t* src,
                                                 const TapBlocks& b, int32_t first) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
  // m and w are set to the first remaining block here and then only step forward, so every block
  // has to consume exactly pairs * 16 entries of each.
  const uint8_t* m = b.mask.data() + static_cast<size_t>(first) * b.pairs * 16;
  const uint16_t* w = b.weight.data() + static_cast<size_t>(first) * b.pairs * 16;
  for (int32_t k = first; k < b.blocks; ++k) {
    const __m128i win = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.base[k]));
    __m128i acc = round;
    for (int32_t p = 0; p < b.pairs; ++p, m += 16, w += 16) {
      const __m128i v = _mm_shuffle_epi8(win, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
      const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
      const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8));
      acc = _mm_add_epi16(acc, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), w0));
      acc = _mm_add_epi16(acc, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), w1));
    }
    acc = _mm_srli_epi16(acc, 8);
    // Stores eight bytes only, so nothing after the block's own outputs is overwritten.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 8 * k), _mm_packus_epi16(acc, acc));
  }
}

// Wide blocks: each tap's sample comes from one of the two halves.
__attribute__((target("ssse3"))) void ApplyWideSsse3(uint8_t* dst, const uint8_t* src,
                                                     const TapBlocks& b) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128);
  const uint8_t* m = b.mask.data();
  const uint8_t* mh = b.maskHi.data();
  const uint16_t* w = b.weight.data();
  for (int32_t k = 0; k < b.blocks; ++k) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.base[k]));
    // The builder places base at srcN - 32 or lower for wide blocks, which keeps this second half
    // inside the row.
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.base[k] + 16));
    __m128i acc = round;
    for (int32_t p = 0; p < b.pairs; ++p, m += 16, mh += 16, w += 16) {
      // A tap has a real index in one of the masks and 0x80 in the other, which shuffles in a
      // zero, so the OR joins the halves without mixing. A sample at offset 20 has 0x80 in mask
      // and 4 in maskHi.
      const __m128i v =
          _mm_or_si128(_mm_shuffle_epi8(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m))),
                       _mm_shuffle_epi8(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mh))));
      const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
      const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8));
      acc = _mm_add_epi16(acc, _mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), w0));
      acc = _mm_add_epi16(acc, _mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), w1));
    }
    acc = _mm_srli_epi16(acc, 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 8 * k), _mm_packus_epi16(acc, acc));
  }
}

__attribute__((target("sse4.1"))) void ApplyU16Sse41(uint16_t* dst, const uint16_t* src,
                                                     const TapBlocksU16& b) {
  // Flipping the top bit subtracts 32768 when the word is read as signed: 0 becomes -32768 and
  // 65535 becomes 32767. The multiply-add needs signed words.
  const __m128i flip = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  // Puts back the 32768 * 256 removed by the flip, together with the rounding term. This is exact
  // only when the weights of an output add up to 256.
  const __m128i offset = _mm_set1_epi32((32768 << 8) + 128);
  const uint8_t* m = b.mask.data();
  const int16_t* w = b.weight.data();
  for (int32_t k = 0; k < b.blocks; ++k) {
    const __m128i win = _mm_xor_si128(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + b.base[k])), flip);
    __m128i lo = offset, hi = offset;
    for (int32_t p = 0; p < b.pairs; ++p, m += 32, w += 16) {
      const __m128i v0 = _mm_shuffle_epi8(win, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m)));
      const __m128i v1 = _mm_shuffle_epi8(win, _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 16)));
      // v0 holds tap 2p and tap 2p + 1 side by side for outputs 0..3, so each multiply-add yields
      // one 32-bit partial sum per output; v1 does the same for 4..7.
      lo = _mm_add_epi32(lo, _mm_madd_epi16(v0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w))));
      hi = _mm_add_epi32(hi, _mm_madd_epi16(v1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8))));
    }
    const __m128i out = _mm_packus_epi32(_mm_srli_epi32(lo, 8), _mm_srli_epi32(hi, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8 * k), out);
  }
}

}  // namespace
#endif

// For each block of eight outputs, finds the span of its taps, places a window over it and writes
// shuffle masks and weights in the order ApplyU16Sse41 reads them. It stops at the first block
// that does not fit.
bool BuildTapBlocksU16(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                       int32_t srcN, TapBlocksU16* b) {
  // Cleared before any return, so a table from a failed build is ignored by ApplyTapBlocksU16.
  b->blocks = 0;
#if DMFOQ_TAP_BLOCKS_X86
  // A row shorter than the window would make base negative.
  if (!CpuHasSse41() || taps < 1 || srcN < 8) return false;
  b->pairs = (taps + 1) / 2;
  const int32_t maxBlocks = dstN / 8;
  b->base.assign(maxBlocks, 0);
  // Unused mask bytes pick nothing (0x80); their weights are 0 anyway.
  b->mask.assign(static_cast<size_t>(maxBlocks) * b->pairs * 32, 0x80);
  b->weight.assign(static_cast<size_t>(maxBlocks) * b->pairs * 16, 0);
  for (int32_t k = 0; k < maxBlocks; ++k) {
    int32_t lo = srcN, hi = -1;
    for (int32_t i = 8 * k; i < 8 * k + 8; ++i)
      for (int32_t t = 0; t < taps; ++t) {
        // Padding taps do not widen the span, so their index may be anything.
        if (weight[static_cast<size_t>(i) * taps + t] == 0) continue;
        lo = std::min(lo, index[static_cast<size_t>(i) * taps + t]);
        hi = std::max(hi, index[static_cast<size_t>(i) * taps + t]);
      }
    if (hi < 0) lo = hi = 0;
    // The window of eight samples is read whole, so it must end inside the row.
    const int32_t base = std::min(lo, srcN - 8);
    // Breaks rather than skips, because blocks describes an unbroken run from output 0. With srcN
    // = 20 and taps on 14..19, base is 12 and 19 - 12 = 7 still fits.
    if (hi - base > 7) break;
    b->base[k] = base;
    for (int32_t i = 0; i < 8; ++i)
      for (int32_t t = 0; t < taps; ++t) {
        const size_t e = static_cast<size_t>(8 * k + i) * taps + t;
        if (weight[e] == 0) continue;
        // Word (i & 3) * 2 + (t & 1) of half i / 4 of pair t / 2.
        const size_t pair = static_cast<size_t>(k) * b->pairs + t / 2;
        // Output i = 5 with tap t = 3 goes to pair 1, word 8 + 2 + 1 = 11, that is mask bytes 22
        // and 23 of that pair.
        const size_t word = static_cast<size_t>(i / 4) * 8 + (i & 3) * 2 + (t & 1);
        const int32_t s = index[e] - base;
        b->mask[pair * 32 + 2 * word] = static_cast<uint8_t>(2 * s);
        b->mask[pair * 32 + 2 * word + 1] = static_cast<uint8_t>(2 * s + 1);
        // Weights are at most 256, so they keep their value as signed words.
        b->weight[pair * 16 + word] = static_cast<int16_t>(weight[e]);
      }
    b->blocks = k + 1;
  }
  return b->blocks > 0;
#else
  (void)index, (void)weight, (void)taps, (void)dstN, (void)srcN;
  return false;
#endif
}

#if DMFOQ_TAP_BLOCKS_X86
namespace {

// Leading blocks whose taps fit a window of `window` (16 or 32) samples.
void BuildBlocks(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                 int32_t srcN, int32_t window, TapBlocks* b) {
  b->blocks = 0;
  b->wide = window > 16;
  b->pairs = (taps + 1) / 2;
  const int32_t maxBlocks = dstN / 8;
  const size_t bytes = static_cast<size_t>(maxBlocks) * b->pairs * 16;
  b->base.assign(maxBlocks, 0);
  b->mask.assign(bytes, 0x80);
  // Stays empty for 16-sample windows, whose kernels never read it.
  b->maskHi.assign(b->wide ? bytes : 0, 0x80);
  b->weight.assign(bytes, 0);
  for (int32_t k = 0; k < maxBlocks; ++k) {
    int32_t lo = srcN, hi = -1;
    for (int32_t i = 8 * k; i < 8 * k + 8; ++i)
      for (int32_t t = 0; t < taps; ++t) {
        if (weight[static_cast<size_t>(i) * taps + t] == 0) continue;
        lo = std::min(lo, index[static_cast<size_t>(i) * taps + t]);
        hi = std::max(hi, index[static_cast<size_t>(i) * taps + t]);
      }
    if (hi < 0) lo = hi = 0;
    // The window is read whole, so it must end inside the row.
    const int32_t base = std::min(lo, srcN - window);
    // The caller has checked that srcN is at least window, so base is not negative; here the span
    // itself is tested.
    if (hi - base > window - 1) break;
    b->base[k] = base;
    for (int32_t i = 0; i < 8; ++i)
      for (int32_t t = 0; t < taps; ++t) {
        const size_t e = static_cast<size_t>(8 * k + i) * taps + t;
        if (weight[e] == 0) continue;
        // With pairs = 2, block 1, tap 3 and output 5 land at (2 + 1) * 16 + 8 + 5 = 61.
        const size_t o = (static_cast<size_t>(k) * b->pairs + t / 2) * 16 + (t & 1) * 8 + i;
        const int32_t at = index[e] - base;
        if (at < 16)
          b->mask[o] = static_cast<uint8_t>(at);
        else
          b->maskHi[o] = static_cast<uint8_t>(at - 16);
        b->weight[o] = weight[e];
      }
    b->blocks = k + 1;
  }
}

}  // namespace
#endif

bool BuildTapBlocks(const int32_t* index, const uint16_t* weight, int32_t taps, int32_t dstN,
                    int32_t srcN, TapBlocks* b) {
  b->blocks = 0;
#if DMFOQ_TAP_BLOCKS_X86
  if (!CpuHasSsse3() || taps < 1 || srcN < 16) return false;
  BuildBlocks(index, weight, taps, dstN, srcN, 16, b);
  // The wide window is tried only when the narrow one stopped early, and it replaces the whole
  // table only if it covers more blocks; the two kinds are never mixed. On a tie the narrow table
  // stays, which can use the AVX2 loop.
  if (b->blocks < dstN / 8 && srcN >= 32) {
    TapBlocks wide;
    BuildBlocks(index, weight, taps, dstN, srcN, 32, &wide);
    if (wide.blocks > b->blocks) *b = std::move(wide);
  }
  return b->blocks > 0;
#else
  (void)index, (void)weight, (void)taps, (void)dstN, (void)srcN;
  return false;
#endif
}

void ApplyTapBlocksU8(uint8_t* dst, const uint8_t* src, const TapBlocks& b) {
#if DMFOQ_TAP_BLOCKS_X86
  // The builder sets a positive count only after finding SSSE3, so this test also keeps the
  // kernels off CPUs without it. AVX2 is looked up separately below.
  if (b.blocks <= 0) return;
  if (b.wide) {
    ApplyWideSsse3(dst, src, b);
    return;
  }
  const int32_t done = CpuHasAvx2() ? ApplyAvx2(dst, src, b) : 0;
  ApplySsse3(dst, src, b, done);
#else
  (void)dst, (void)src, (void)b;
#endif
}

void ApplyTapBlocksU16(uint16_t* dst, const uint16_t* src, const TapBlocksU16& b) {
#if DMFOQ_TAP_BLOCKS_X86
  if (b.blocks > 0) ApplyU16Sse41(dst, src, b);
#else
  (void)dst, (void)src, (void)b;
#endif
}

}  // namespace dmfoq
