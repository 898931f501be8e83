// Softening of the in-focus mask: a Gaussian of standard deviation n / 3
// approximated by three box passes.
//
// Widths: sigma = n / 3 (integer division); ideal = sqrt(12 sigma^2 / 3 + 1);
// wl = floor(ideal), minus 1 when even; wu = wl + 2;
// m = trunc((12 sigma^2 - 3 wl^2 - 12 wl - 9) / (-4 wl - 4) + 0.5);
// pass i (0, 1, 2) has width wl when i < m, else wu. For n >= 3 that is
// 2q-1, 2q-1, 2q+1 with q = n / 3 (3, 3, 5 for n = 8).
//
// Each pass is a horizontal box pass and then a vertical one, each
//   out[i] = (sum of v[clamp(i + j, 0, len-1)], j = -r .. r) / (2r + 1)
// truncated, the division taken from BoxDivTableA (passes 0 and 1, width
// 2q-1) or BoxDivTableB (pass 2, width 2q+1). The sums are those of the
// running sum along the line:
//   S = (r + 1) v[0] + v[0] + ... + v[r-1];
//   i = 0 .. r:          S += v[i + r] - v[0]
//   i = r+1 .. len-r-1:  S += v[i + r] - v[i - r - 1]
//   i = len-r .. len-1:  S += v[len-1] - v[i - r - 1]
// The vertical pass keeps that recurrence in one accumulator per column; the
// horizontal pass adds the 2r + 1 shifted rows for the interior and sums the
// r clamped positions at each end directly; lines shorter than 2r + 1 are
// summed with the clamped indices. All are the same sums.
#ifndef DMFOQ_COMPOSE_BOX_BLUR_H_
#define DMFOQ_COMPOSE_BOX_BLUR_H_

#include <cstdint>

namespace dmfoq {

constexpr int kBoxDivTableSize = 4096;

// BoxDivTableA[i] = i / (2q - 1), BoxDivTableB[i] = i / (2q + 1), q = n / 3.
// Process-wide; rebuilt by every generating call that softens a mask.
extern uint32_t BoxDivTableA[kBoxDivTableSize];
extern uint32_t BoxDivTableB[kBoxDivTableSize];

void BuildBoxDivisionTables(int32_t n);

// The widths of the three passes for parameter n.
void ThreeBoxWidths(int32_t n, int32_t widths[3]);

// The horizontal box pass of radius r over every row, the mean from divTable.
void BoxBlurRowsLut(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r,
                    const uint32_t* divTable);

// The vertical box pass of radius r over every column (one accumulator per
// column, rows walked in order), the mean from divTable.
void BoxBlurColumnsLut(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r,
                       const uint32_t* divTable);

// Blurs src into dst; src is overwritten (it ends holding an intermediate
// plane). BuildBoxDivisionTables(n) must have run just before.
void GaussianBlurThreeBoxLut(uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t n);

// Variants without tables.
// (2r+1) x (2r+1) box mean, clipped to the image: every pixel is divided by
// the number of window pixels inside the image.
void BoxBlurPlaneClipped(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r);
// One horizontal and one vertical edge-replicating box pass of radius r with
// true division by 2r + 1.
void BoxBlurPlaneDirect(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r);
// The three widths of GaussianBlurThreeBoxLut through BoxBlurPlaneClipped:
// a -> b, b -> a, a -> b.
void GaussianBlurThreeBoxDirect(uint8_t* a, uint8_t* b, int32_t w, int32_t h, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_BOX_BLUR_H_
