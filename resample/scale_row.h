// Row functions shared by the resampling drivers (internal). Each is a plain
// loop over one row that the compiler vectorises; the formulas are those of
// the generic resampler (Q8 weights, + 128, >> 8).
#ifndef DMFOQ_RESAMPLE_SCALE_ROW_H_
#define DMFOQ_RESAMPLE_SCALE_ROW_H_

#include <cstddef>
#include <cstdint>

// On x86-64 Linux with GCC each row function is built twice, for the
// baseline and for AVX2, and the loader picks one (ifunc); both are the same
// plain loop, so results cannot differ. Elsewhere the loop is built once.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__AVX2__)
#define DMFOQ_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define DMFOQ_ROW_CLONES
#endif
#if defined(__GNUC__)
#define DMFOQ_ROW_INLINE inline __attribute__((always_inline))
#else
#define DMFOQ_ROW_INLINE inline
#endif

namespace dmfoq {

// Accumulator type of a vertical reduction: for u8 samples the weighted sum
// of one output (at most 256 * 255 + 128) fits 16 bits.
template <typename T> struct WideSum;
template <> struct WideSum<uint8_t> { using type = uint16_t; };
template <> struct WideSum<uint16_t> { using type = uint32_t; };

// dst[x] = ((256 - f) * a[x] + f * b[x] + 128) >> 8, 0 <= f <= 256.
void BlendRowsQ8(uint8_t* dst, const uint8_t* a, const uint8_t* b, uint32_t f, int32_t n);
void BlendRowsQ8(uint16_t* dst, const uint16_t* a, const uint16_t* b, uint32_t f, int32_t n);

// dst[x] = (sum_{t < count} w[t] * src[rows[t] * stride + x] + 128) >> 8;
// acc is scratch of n entries.
void WeightedRowsQ8(uint8_t* dst, uint16_t* acc, const uint8_t* src, ptrdiff_t stride,
                    const int32_t* rows, const uint16_t* w, int32_t count, int32_t n);
void WeightedRowsQ8(uint16_t* dst, uint32_t* acc, const uint16_t* src, ptrdiff_t stride,
                    const int32_t* rows, const uint16_t* w, int32_t count, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_SCALE_ROW_H_
