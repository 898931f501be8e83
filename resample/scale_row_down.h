// Rows of the reduction routes (internal). The weights are the generic area
// weights of the ratio: sample j of a group of k covers
// floor(256 (j + 1) / k) - floor(256 j / k) of its output cell, so
//   by 2: 128 128            -> (a + b + 1) >> 1
//   by 3: 85 85 86           -> (85a + 85b + 86c + 128) >> 8
//   by 4: 64 64 64 64        -> (a + b + c + d + 2) >> 2
//   by 6: 42 43 43 42 43 43  -> (sum + 128) >> 8
//   5 to 4: o0 = (204 s0 + 52 s1 + 128) >> 8, o1 = (153 s1 + 103 s2 + 128) >> 8,
//           o2 = (102 s2 + 154 s3 + 128) >> 8, o3 = (51 s3 + 205 s4 + 128) >> 8
// The Cols functions form one intermediate row from the k source rows
// (rows[0..k-1]) over n columns; the Row functions reduce an intermediate row
// to dstN samples. For u8 samples every sum fits 16-bit lanes.
#ifndef DMFOQ_RESAMPLE_SCALE_ROW_DOWN_H_
#define DMFOQ_RESAMPLE_SCALE_ROW_DOWN_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

void ReduceColsBy2(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy3(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy4(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy6(uint8_t* dst, const uint8_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy2(uint16_t* dst, const uint16_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy3(uint16_t* dst, const uint16_t* src, ptrdiff_t stride, int32_t n);
void ReduceColsBy4(uint16_t* dst, const uint16_t* src, ptrdiff_t stride, int32_t n);

void ReduceRowBy2(uint8_t* dst, const uint8_t* src, int32_t dstN);
void ReduceRowBy3(uint8_t* dst, const uint8_t* src, int32_t dstN);
void ReduceRowBy4(uint8_t* dst, const uint8_t* src, int32_t dstN);
void ReduceRowBy6(uint8_t* dst, const uint8_t* src, int32_t dstN);
void ReduceRow5To4(uint8_t* dst, const uint8_t* src, int32_t dstN);  // dstN multiple of 4
void ReduceRowBy2(uint16_t* dst, const uint16_t* src, int32_t dstN);
void ReduceRowBy3(uint16_t* dst, const uint16_t* src, int32_t dstN);
void ReduceRowBy4(uint16_t* dst, const uint16_t* src, int32_t dstN);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_SCALE_ROW_DOWN_H_
