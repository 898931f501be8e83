// Horizontal enlargement rows with constant weights (see scale_row_up.h).
#include "resample/scale_row_up.h"

#include "resample/scale_row.h"
#include "resample/up6_blocks.h"

namespace dmfoq {
namespace {

// Sums are formed in the wide type so the vectoriser keeps 16-bit lanes for
// u8 samples (the weights add up to 256, so nothing overflows).
template <typename T>
DMFOQ_ROW_INLINE T Lerp(typename WideSum<T>::type a, typename WideSum<T>::type b,
              typename WideSum<T>::type w) {
  using A = typename WideSum<T>::type;
  // w is the weight of the right sample b, from 0 to 256. With a = 10, b = 40, w = 85: 171 * 10 +
  // 85 * 40 + 128 = 5238, and 5238 >> 8 = 20.
  return static_cast<T>(static_cast<A>(static_cast<A>(256 - w) * a + w * b + 128) >> 8);
}

// (3a + b + 2) >> 2 == (a + q + 1) >> 1 with q = floor((a + b) / 2), and
// likewise for (a + 3b + 2) >> 2 with b: both are rounding averages, so the
// loop stays in lanes of the sample width (checked over all u8 pairs by the
// route tests against the generic resampler).
template <typename T>
DMFOQ_ROW_INLINE void Up2(T* d, const T* s, int32_t n) {
  // The first output lies left of the centre of s[0] and has no left neighbour, so it repeats the
  // edge sample. n must be at least 1; with n = 1 the loop is skipped and both outputs are s[0].
  d[0] = s[0];
  for (int32_t k = 0; k + 1 < n; ++k) {
    const T a = s[k], b = s[k + 1];
    // For a = 10, b = 20: q = 15 and the two outputs are 13 and 18.
    const T q = static_cast<T>((a >> 1) + (b >> 1) + (a & b & 1));
    d[2 * k + 1] = static_cast<T>((a + q + 1) >> 1);
    d[2 * k + 2] = static_cast<T>((b + q + 1) >> 1);
  }
  d[2 * n - 1] = s[n - 1];
}

// One output in three falls exactly on a source sample and is copied; the other two lie a third
// and two thirds of the way to the next. a = 30, b = 60 gives 30, 40, 50.
template <typename T>
DMFOQ_ROW_INLINE void Up3(T* d, const T* s, int32_t n) {
  d[0] = s[0];
  for (int32_t k = 0; k + 1 < n; ++k) {
    const typename WideSum<T>::type a = s[k], b = s[k + 1];
    d[3 * k + 1] = static_cast<T>(a);
    d[3 * k + 2] = Lerp<T>(a, b, 85);
    d[3 * k + 3] = Lerp<T>(a, b, 170);
  }
  d[3 * n - 2] = d[3 * n - 1] = s[n - 1];
}

// The phases are odd eighths, so the Q8 weights reduce to a shift by 3 with identical rounding.
// Step k fills d[4k + 2] to d[4k + 5], leaving two copies at each end.
template <typename T>
DMFOQ_ROW_INLINE void Up4(T* d, const T* s, int32_t n) {
  using A = typename WideSum<T>::type;
  d[0] = d[1] = s[0];
  for (int32_t k = 0; k + 1 < n; ++k) {
    const A a = s[k], b = s[k + 1];
    d[4 * k + 2] = static_cast<T>(static_cast<A>(7 * a + b + 4) >> 3);
    d[4 * k + 3] = static_cast<T>(static_cast<A>(5 * a + 3 * b + 4) >> 3);
    d[4 * k + 4] = static_cast<T>(static_cast<A>(3 * a + 5 * b + 4) >> 3);
    d[4 * k + 5] = static_cast<T>(static_cast<A>(a + 7 * b + 4) >> 3);
  }
  d[4 * n - 2] = d[4 * n - 1] = s[n - 1];
}

// Steps k < k0 are already written (by the vector kernel).
template <typename T>
DMFOQ_ROW_INLINE void Up6(T* d, const T* s, int32_t n, int32_t k0) {
  // Both edges are written here whatever k0 is, so the kernel is responsible only for the steps,
  // which start at d[3].
  d[0] = d[1] = d[2] = s[0];
  for (int32_t k = k0; k + 1 < n; ++k) {
    const typename WideSum<T>::type a = s[k], b = s[k + 1];
    // The weights are 256 times 1/12, 3/12 and so on up to 11/12, rounded down: 256 * 5 / 12 =
    // 106.67 gives 106.
    d[6 * k + 3] = Lerp<T>(a, b, 21);
    d[6 * k + 4] = Lerp<T>(a, b, 64);
    d[6 * k + 5] = Lerp<T>(a, b, 106);
    d[6 * k + 6] = Lerp<T>(a, b, 149);
    d[6 * k + 7] = Lerp<T>(a, b, 192);
    d[6 * k + 8] = Lerp<T>(a, b, 234);
  }
  d[6 * n - 3] = d[6 * n - 2] = d[6 * n - 1] = s[n - 1];
}

template <typename T>
DMFOQ_ROW_INLINE void Up3Halves(T* d, const T* s, int32_t n) {
  const int32_t pairs = n / 2;
  d[0] = s[0];
  // The last pair is left out because c would lie past the end of the row; its two outputs follow
  // the loop. n must be even and at least 2.
  for (int32_t q = 0; q + 1 < pairs; ++q) {
    const typename WideSum<T>::type a = s[2 * q], b = s[2 * q + 1], c = s[2 * q + 2];
    d[3 * q + 1] = Lerp<T>(a, b, 128);
    d[3 * q + 2] = Lerp<T>(b, c, 42);
    d[3 * q + 3] = Lerp<T>(b, c, 213);
  }
  d[3 * pairs - 2] = Lerp<T>(s[n - 2], s[n - 1], 128);
  d[3 * pairs - 1] = s[n - 1];
}

template <typename T>
DMFOQ_ROW_INLINE void Up9Eighths(T* d, const T* s, int32_t n) {
  // The position moves 8/9 of a sample per output, so the right weight drops by about 28.4 each
  // time. By the ninth output it has wrapped, and sample 7 is the left neighbour twice, with
  // weights 14 and 241.
  static const uint16_t kRight[9] = {213, 184, 156, 128, 99, 71, 42, 14, 241};
  static const int32_t kLeft[9] = {0, 1, 2, 3, 4, 5, 6, 7, 7};
  const int32_t groups = n / 8;
  d[0] = s[0];
  for (int32_t p = 0; p + 1 < groups; ++p) {
    const T* g = s + 8 * p;
    T* o = d + 9 * p + 1;
    for (int q = 0; q < 9; ++q) o[q] = Lerp<T>(g[kLeft[q]], g[kLeft[q] + 1], kRight[q]);
  }
  const T* g = s + 8 * (groups - 1);
  T* o = d + 9 * (groups - 1) + 1;
  // Entries 7 and 8 would read g[8], which the last group does not have. With n = 8 this fills
  // d[1] to d[7], and d[8] copies the last sample.
  for (int q = 0; q < 7; ++q) o[q] = Lerp<T>(g[kLeft[q]], g[kLeft[q] + 1], kRight[q]);
  d[9 * groups - 1] = s[n - 1];
}

}  // namespace

DMFOQ_ROW_CLONES void ScaleRowUp2(uint8_t* d, const uint8_t* s, int32_t n) { Up2(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp3(uint8_t* d, const uint8_t* s, int32_t n) { Up3(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp4(uint8_t* d, const uint8_t* s, int32_t n) { Up4(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp6(uint8_t* d, const uint8_t* s, int32_t n) {
  // The kernel runs first, as an argument, and its result tells Up6 at which step to resume.
  Up6(d, s, n, ScaleUp6BlocksU8(d, s, n));
}
DMFOQ_ROW_CLONES void ScaleRowUp3Halves(uint8_t* d, const uint8_t* s, int32_t n) { Up3Halves(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp2(uint16_t* d, const uint16_t* s, int32_t n) { Up2(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp3(uint16_t* d, const uint16_t* s, int32_t n) { Up3(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp4(uint16_t* d, const uint16_t* s, int32_t n) { Up4(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp6(uint16_t* d, const uint16_t* s, int32_t n) { Up6(d, s, n, 0); }
DMFOQ_ROW_CLONES void ScaleRowUp3Halves(uint16_t* d, const uint16_t* s, int32_t n) { Up3Halves(d, s, n); }
DMFOQ_ROW_CLONES void ScaleRowUp9Eighths(uint16_t* d, const uint16_t* s, int32_t n) { Up9Eighths(d, s, n); }

}  // namespace dmfoq
