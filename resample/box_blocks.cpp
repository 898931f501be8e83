// x86 kernels of the fused reductions by 2 and by 4 (formulas in the header).
#include "resample/box_blocks.h"

#include "resample/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Left undefined on other targets, where #if reads the unknown name as 0: the kernels drop out and
// both entry points return 0 with nothing written.
#define DMFOQ_BOX_BLOCKS_X86 1
#endif

namespace dmfoq {

#if DMFOQ_BOX_BLOCKS_X86
namespace {

// The target attribute lets this one function use AVX2 in a build for a lower baseline, so it may
// run only after CpuHasAvx2 has said yes.
__attribute__((target("avx2"))) inline __m256i Load32(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

inline __m128i Load16(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// ---- by 4 ----

// Each row is used twice (average and parity); pinning the loaded values in
// registers keeps the compiler from folding the load into both uses, which
// doubles the loads and makes them the bottleneck.
#define DMFOQ_IN_REGISTERS(a, b, c, d) __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d))

// Exact (a + b + c + d + 2) >> 2 per column, kept in bytes. Averaging the two averages rounds up
// twice and can come out one too high; e is 1 in just those columns. Rows 1, 0, 0, 0 give u = 1, v
// = 0 and an average of 1, with e = 1, so the result is 0, as (1 + 2) >> 2 is.
__attribute__((target("avx2"))) inline __m256i Box4ColsAvx2(const uint8_t* p, ptrdiff_t st) {
  __m256i a = Load32(p), b = Load32(p + st);
  __m256i c = Load32(p + 2 * st), d = Load32(p + 3 * st);
  DMFOQ_IN_REGISTERS(a, b, c, d);
  const __m256i u = _mm256_avg_epu8(a, b), v = _mm256_avg_epu8(c, d);
  __m256i e = _mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d));
  // The excess needs both an odd pair sum (a ^ b or c ^ d has its low bit set) and an odd u + v.
  // Rows 1, 1, 0, 0 have no odd pair, so their average of 1 stands.
  e = _mm256_and_si256(_mm256_and_si256(e, _mm256_xor_si256(u, v)), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(_mm256_avg_epu8(u, v), e);
}

// 8 quad sums of 32 intermediate columns, in 32-bit lanes (4 per 128-bit lane).
__attribute__((target("avx2"))) inline __m256i Quads32Avx2(const uint8_t* p, ptrdiff_t st) {
  // The pixels must be the first operand: maddubs reads that one as unsigned and the second as
  // signed, so swapping them would turn values above 127 negative.
  const __m256i pairs = _mm256_maddubs_epi16(Box4ColsAvx2(p, st), _mm256_set1_epi8(1));
  return _mm256_madd_epi16(pairs, _mm256_set1_epi16(1));
}

// Writes whole blocks of 32 outputs, each from 128 source columns of four rows, and returns the
// number of outputs written, a multiple of 32.
__attribute__((target("avx2"))) int32_t By4Avx2(uint8_t* dst, const uint8_t* src, ptrdiff_t st,
                                                int32_t n) {
  const __m256i two = _mm256_set1_epi16(2), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  int32_t x = 0;
  for (; x + 32 <= n; x += 32) {
    const uint8_t* p = src + 4 * static_cast<ptrdiff_t>(x);
    const __m256i q0 = Quads32Avx2(p, st), q1 = Quads32Avx2(p + 32, st);
    const __m256i q2 = Quads32Avx2(p + 64, st), q3 = Quads32Avx2(p + 96, st);
    // A quad sum is at most 4 * 255 = 1020, so neither pack saturates, and (1020 + 2) >> 2 = 255
    // still fits a byte.
    const __m256i h0 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_packs_epi32(q0, q1), two), 2);
    const __m256i h1 = _mm256_srli_epi16(_mm256_add_epi16(_mm256_packs_epi32(q2, q3), two), 2);
    // Dwords come out as q0 lo, q1 lo, q2 lo, q3 lo | q0 hi, q1 hi, ...
    const __m256i out = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(h0, h1), order);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  return x;
}

__attribute__((target("ssse3"))) inline __m128i Quads16Ssse3(const uint8_t* p, ptrdiff_t st) {
  __m128i a = Load16(p), b = Load16(p + st);
  __m128i c = Load16(p + 2 * st), d = Load16(p + 3 * st);
  DMFOQ_IN_REGISTERS(a, b, c, d);
  const __m128i u = _mm_avg_epu8(a, b), v = _mm_avg_epu8(c, d);
  __m128i e = _mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d));
  e = _mm_and_si128(_mm_and_si128(e, _mm_xor_si128(u, v)), _mm_set1_epi8(1));
  const __m128i m = _mm_sub_epi8(_mm_avg_epu8(u, v), e);
  return _mm_madd_epi16(_mm_maddubs_epi16(m, _mm_set1_epi8(1)), _mm_set1_epi16(1));
}

// Continues from output x, so after the AVX2 loop it runs at most one more block.
__attribute__((target("ssse3"))) int32_t By4Ssse3(uint8_t* dst, const uint8_t* src, ptrdiff_t st,
                                                  int32_t x, int32_t n) {
  const __m128i two = _mm_set1_epi16(2);
  for (; x + 16 <= n; x += 16) {
    const uint8_t* p = src + 4 * static_cast<ptrdiff_t>(x);
    const __m128i q0 = Quads16Ssse3(p, st), q1 = Quads16Ssse3(p + 16, st);
    const __m128i q2 = Quads16Ssse3(p + 32, st), q3 = Quads16Ssse3(p + 48, st);
    const __m128i h0 = _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(q0, q1), two), 2);
    const __m128i h1 = _mm_srli_epi16(_mm_add_epi16(_mm_packs_epi32(q2, q3), two), 2);
    const __m128i out = _mm_packus_epi16(h0, h1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  return x;
}

// ---- by 2 ----

// (m0 + m1 + 1) >> 1 of 32 intermediate columns in 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Pairs32Avx2(const uint8_t* p, ptrdiff_t st) {
  // Rounds down the rows first and across the columns second, which differs from one (sum + 2) >>
  // 2: columns (0, 1) and (0, 0) average to 1 and 0, then to 1, where the single step gives 0.
  // Code finishing the row must round in the same order to match.
  const __m256i m = _mm256_avg_epu8(Load32(p), Load32(p + st));
  // Averaging with zero is (x + 0 + 1) >> 1, the rounded halving of each pair sum.
  return _mm256_avg_epu16(_mm256_maddubs_epi16(m, _mm256_set1_epi8(1)), _mm256_setzero_si256());
}

__attribute__((target("avx2"))) int32_t By2Avx2(uint8_t* dst, const uint8_t* src, ptrdiff_t st,
                                                int32_t n) {
  int32_t x = 0;
  for (; x + 32 <= n; x += 32) {
    const uint8_t* p = src + 2 * static_cast<ptrdiff_t>(x);
    const __m256i packed = _mm256_packus_epi16(Pairs32Avx2(p, st), Pairs32Avx2(p + 32, st));
    // The pack works within 128-bit lanes and leaves the halves of the two inputs interleaved;
    // this restores column order.
    const __m256i out = _mm256_permute4x64_epi64(packed, 0xD8);  // qwords 0 2 1 3
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), out);
  }
  return x;
}

__attribute__((target("ssse3"))) inline __m128i Pairs16Ssse3(const uint8_t* p, ptrdiff_t st) {
  const __m128i m = _mm_avg_epu8(Load16(p), Load16(p + st));
  return _mm_avg_epu16(_mm_maddubs_epi16(m, _mm_set1_epi8(1)), _mm_setzero_si128());
}

__attribute__((target("ssse3"))) int32_t By2Ssse3(uint8_t* dst, const uint8_t* src, ptrdiff_t st,
                                                  int32_t x, int32_t n) {
  for (; x + 16 <= n; x += 16) {
    const uint8_t* p = src + 2 * static_cast<ptrdiff_t>(x);
    const __m128i out = _mm_packus_epi16(Pairs16Ssse3(p, st), Pairs16Ssse3(p + 16, st));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), out);
  }
  return x;
}

}  // namespace
#endif

// Returns how many leading outputs were written, a multiple of 16; the rest of dst is untouched.
// With dstN = 55 on an AVX2 machine, 32 come from the first kernel and 16 from the second, so 48
// is returned and 7 remain.
int32_t ReduceBy2BlocksU8(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t dstN) {
#if DMFOQ_BOX_BLOCKS_X86
  if (dstN < 16 || !CpuHasSsse3()) return 0;
  // Without AVX2 this is 0 and the SSSE3 kernel starts at the first output.
  const int32_t done = CpuHasAvx2() ? By2Avx2(dst, src, stride, dstN) : 0;
  return By2Ssse3(dst, src, stride, done, dstN);
#else
  (void)dst, (void)src, (void)stride, (void)dstN;
  return 0;
#endif
}

// Same contract as ReduceBy2BlocksU8, but reads four rows and four source columns per output.
int32_t ReduceBy4BlocksU8(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t dstN) {
#if DMFOQ_BOX_BLOCKS_X86
  if (dstN < 16 || !CpuHasSsse3()) return 0;
  const int32_t done = CpuHasAvx2() ? By4Avx2(dst, src, stride, dstN) : 0;
  return By4Ssse3(dst, src, stride, done, dstN);
#else
  (void)dst, (void)src, (void)stride, (void)dstN;
  return 0;
#endif
}

}  // namespace dmfoq
