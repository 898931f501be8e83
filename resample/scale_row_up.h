// Horizontal rows of the enlargement routes (internal). Each writes the
// whole enlarged row of n source samples; every output equals the bilinear
// output of the generic resampler for its ratio, whose phases repeat with a
// short period, so the right-hand weights are constants:
//   x2:  s0 | (3a + b + 2) >> 2, (a + 3b + 2) >> 2 per pair | s[n-1]
//        (Q8 weights 64, 192)
//   x3:  s0 | a, (171a + 85b + 128) >> 8, (86a + 170b + 128) >> 8 | s[n-1] x2
//   x4:  s0 x2 | (7a + b + 4) >> 3, (5a + 3b + 4) >> 3, (3a + 5b + 4) >> 3,
//        (a + 7b + 4) >> 3 | s[n-1] x2       (Q8 weights 32, 96, 160, 224)
//   x6:  s0 x3 | right weights 21, 64, 106, 149, 192, 234 | s[n-1] x3
//   3/2 (n even): s0 | per pair q: (s[2q] + s[2q+1] + 1) >> 1, then
//        (214 s[2q+1] + 42 s[2q+2] + 128) >> 8, (43 s[2q+1] + 213 s[2q+2] + 128) >> 8
//        except after the last pair | s[n-1]
//   9/8 (n multiple of 8): s0 | per group of 8: left s[8p + q], q = 0..7, 7 and
//        right weights 213, 184, 156, 128, 99, 71, 42, 14, 241; the last group
//        stops two short | s[n-1]
// The u8 x6 row takes the vector kernel of up6_blocks.h for its leading steps.
// a = s[k], b = s[k + 1]; a right sample past the end is never read. For u8
// samples the sums fit 16-bit lanes (weights add up to 256), for u16 32-bit.
#ifndef DMFOQ_RESAMPLE_SCALE_ROW_UP_H_
#define DMFOQ_RESAMPLE_SCALE_ROW_UP_H_

#include <cstdint>

namespace dmfoq {

void ScaleRowUp2(uint8_t* dst, const uint8_t* src, int32_t n);
void ScaleRowUp3(uint8_t* dst, const uint8_t* src, int32_t n);
void ScaleRowUp4(uint8_t* dst, const uint8_t* src, int32_t n);
void ScaleRowUp6(uint8_t* dst, const uint8_t* src, int32_t n);
void ScaleRowUp3Halves(uint8_t* dst, const uint8_t* src, int32_t n);
void ScaleRowUp2(uint16_t* dst, const uint16_t* src, int32_t n);
void ScaleRowUp3(uint16_t* dst, const uint16_t* src, int32_t n);
void ScaleRowUp4(uint16_t* dst, const uint16_t* src, int32_t n);
void ScaleRowUp6(uint16_t* dst, const uint16_t* src, int32_t n);
void ScaleRowUp3Halves(uint16_t* dst, const uint16_t* src, int32_t n);
void ScaleRowUp9Eighths(uint16_t* dst, const uint16_t* src, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_RESAMPLE_SCALE_ROW_UP_H_
