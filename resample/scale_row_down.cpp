// Reduction rows with the constant area weights of scale_row_down.h.
#include "resample/scale_row_down.h"

#include <cstring>

#include "resample/scale_row.h"

namespace dmfoq {
namespace {

// Averages two vertically adjacent rows, rounding halves up. As in the other Cols kernels, st
// counts samples, not bytes, because it is added to a T pointer, and the sum is formed in
// WideSum<T>, which leaves room for the rounding term.
template <typename T>
DMFOQ_ROW_INLINE void ColsBy2(T* d, const T* s, ptrdiff_t st, int32_t n) {
  using A = typename WideSum<T>::type;
  const T *r0 = s, *r1 = s + st;
  for (int32_t x = 0; x < n; ++x) d[x] = static_cast<T>(static_cast<A>(A(r0[x]) + r1[x] + 1) >> 1);
}

// The weights add up to 256, so a flat area keeps its value: (256v + 128) >> 8 == v. Samples 10,
// 20, 40 give 850 + 1700 + 3440 + 128 = 6118, and 6118 >> 8 = 23.
template <typename T>
DMFOQ_ROW_INLINE void ColsBy3(T* d, const T* s, ptrdiff_t st, int32_t n) {
  using A = typename WideSum<T>::type;
  const T *r0 = s, *r1 = s + st, *r2 = s + 2 * st;
  for (int32_t x = 0; x < n; ++x)
    d[x] = static_cast<T>(static_cast<A>(A(85) * r0[x] + A(85) * r1[x] + A(86) * r2[x] + 128) >> 8);
}

// Four equal weights of 64 cancel against the Q8 shift, which leaves plain additions. The largest
// u8 sum is 4 * 255 + 2 = 1022.
template <typename T>
DMFOQ_ROW_INLINE void ColsBy4(T* d, const T* s, ptrdiff_t st, int32_t n) {
  using A = typename WideSum<T>::type;
  const T *r0 = s, *r1 = s + st, *r2 = s + 2 * st, *r3 = s + 3 * st;
  for (int32_t x = 0; x < n; ++x)
    d[x] = static_cast<T>(static_cast<A>(A(r0[x]) + r1[x] + r2[x] + r3[x] + 2) >> 2);
}

// Rows that share a weight are added first, so each output costs two multiplications instead of
// six. The weights still total 2 * 42 + 4 * 43 = 256.
template <typename T>
DMFOQ_ROW_INLINE void ColsBy6(T* d, const T* s, ptrdiff_t st, int32_t n) {
  using A = typename WideSum<T>::type;
  const T *r0 = s, *r1 = s + st, *r2 = s + 2 * st, *r3 = s + 3 * st, *r4 = s + 4 * st,
          *r5 = s + 5 * st;
  for (int32_t x = 0; x < n; ++x)
    d[x] = static_cast<T>(static_cast<A>(A(42) * (A(r0[x]) + r3[x]) +
                                         A(43) * (A(r1[x]) + r2[x] + r4[x] + r5[x]) + 128) >>
                          8);
}

// Horizontal counterpart of ColsBy2. n counts outputs, so 2n samples of s are read; the other Row
// kernels likewise read their ratio times n.
template <typename T>
DMFOQ_ROW_INLINE void RowBy2(T* d, const T* s, int32_t n) {
  using A = typename WideSum<T>::type;
  for (int32_t x = 0; x < n; ++x) d[x] = static_cast<T>(static_cast<A>(A(s[2 * x]) + s[2 * x + 1] + 1) >> 1);
}

// The heavier weight 86 belongs to the last sample of each group, as it does to the last row in
// ColsBy3; swapping it would change the rounding of some outputs.
template <typename T>
DMFOQ_ROW_INLINE void RowBy3(T* d, const T* s, int32_t n) {
  using A = typename WideSum<T>::type;
  for (int32_t x = 0; x < n; ++x)
    d[x] = static_cast<T>(
        static_cast<A>(A(85) * s[3 * x] + A(85) * s[3 * x + 1] + A(86) * s[3 * x + 2] + 128) >> 8);
}

template <typename T>
DMFOQ_ROW_INLINE void RowBy4(T* d, const T* s, int32_t n) {
  using A = typename WideSum<T>::type;
  for (int32_t x = 0; x < n; ++x)
    d[x] = static_cast<T>(
        static_cast<A>(A(s[4 * x]) + s[4 * x + 1] + s[4 * x + 2] + s[4 * x + 3] + 2) >> 2);
}

// Each group of four bytes read as one little-endian word, so the loop runs
// in 32-bit lanes instead of de-interleaving bytes.
DMFOQ_ROW_INLINE void RowBy4Words(uint8_t* d, const uint8_t* s, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    uint32_t w;
    // s + 4 * x need not be aligned for a 32-bit read, so the bytes are copied; compilers turn
    // this into one load.
    std::memcpy(&w, s + 4 * x, 4);
    // All four bytes weigh the same, so their positions in w do not affect the sum. The top byte
    // needs no mask because the shift clears everything above it.
    d[x] = static_cast<uint8_t>(((w & 255) + ((w >> 8) & 255) + ((w >> 16) & 255) + (w >> 24) + 2) >> 2);
  }
}

// The products are formed in int and the total is at most 256 * 255 + 128 = 65408, so the cast to
// 16 bits loses nothing and only lets the loop use narrow lanes.
DMFOQ_ROW_INLINE void RowBy6(uint8_t* d, const uint8_t* s, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    const uint8_t* g = s + 6 * x;
    d[x] = static_cast<uint8_t>(
        static_cast<uint16_t>(42 * (g[0] + g[3]) + 43 * (g[1] + g[2] + g[4] + g[5]) + 128) >> 8);
  }
}

// Each output covers one and a quarter samples, so each pair of weights adds up to 256 and the
// split moves along the group. Samples 10, 20, 30, 40, 50 give 12, 24, 36, 48.
DMFOQ_ROW_INLINE void Row5To4(uint8_t* d, const uint8_t* s, int32_t n) {
  // Only full groups of four are written: with n = 6, d[4] and d[5] would stay untouched.
  for (int32_t x = 0; x + 3 < n; x += 4, s += 5) {
    d[x + 0] = static_cast<uint8_t>(static_cast<uint16_t>(204 * s[0] + 52 * s[1] + 128) >> 8);
    d[x + 1] = static_cast<uint8_t>(static_cast<uint16_t>(153 * s[1] + 103 * s[2] + 128) >> 8);
    d[x + 2] = static_cast<uint8_t>(static_cast<uint16_t>(102 * s[2] + 154 * s[3] + 128) >> 8);
    d[x + 3] = static_cast<uint8_t>(static_cast<uint16_t>(51 * s[3] + 205 * s[4] + 128) >> 8);
  }
}

}  // namespace

// The pointer type of the overload selects T, and through WideSum the width of the sums: 16 bits
// for u8, 32 bits for u16.
DMFOQ_ROW_CLONES void ReduceColsBy2(uint8_t* d, const uint8_t* s, ptrdiff_t st, int32_t n) { ColsBy2(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy3(uint8_t* d, const uint8_t* s, ptrdiff_t st, int32_t n) { ColsBy3(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy4(uint8_t* d, const uint8_t* s, ptrdiff_t st, int32_t n) { ColsBy4(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy6(uint8_t* d, const uint8_t* s, ptrdiff_t st, int32_t n) { ColsBy6(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy2(uint16_t* d, const uint16_t* s, ptrdiff_t st, int32_t n) { ColsBy2(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy3(uint16_t* d, const uint16_t* s, ptrdiff_t st, int32_t n) { ColsBy3(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceColsBy4(uint16_t* d, const uint16_t* s, ptrdiff_t st, int32_t n) { ColsBy4(d, s, st, n); }
DMFOQ_ROW_CLONES void ReduceRowBy2(uint8_t* d, const uint8_t* s, int32_t n) { RowBy2(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRowBy3(uint8_t* d, const uint8_t* s, int32_t n) { RowBy3(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRowBy4(uint8_t* d, const uint8_t* s, int32_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Gives the same values as RowBy4, so the branch changes only the shape of the loop.
  RowBy4Words(d, s, n);
#else
  RowBy4(d, s, n);
#endif
}
DMFOQ_ROW_CLONES void ReduceRowBy6(uint8_t* d, const uint8_t* s, int32_t n) { RowBy6(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRow5To4(uint8_t* d, const uint8_t* s, int32_t n) { Row5To4(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRowBy2(uint16_t* d, const uint16_t* s, int32_t n) { RowBy2(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRowBy3(uint16_t* d, const uint16_t* s, int32_t n) { RowBy3(d, s, n); }
DMFOQ_ROW_CLONES void ReduceRowBy4(uint16_t* d, const uint16_t* s, int32_t n) { RowBy4(d, s, n); }

}  // namespace dmfoq
