// Gamma conversion of luma for the bokeh blurs.
//
// Bokeh is averaged in (approximately) linear light so that bright spots
// dominate their surroundings the way real defocus does:
//   GammaExpandTable[i]   = floor(4080 * (i / 255)^2.2 + 0.5), 12-bit linear
//   GammaCompressTable[i] = floor(255 * (i / 255)^(1 / 2.2) + 0.5)
// CompressLinearLuma(v): v limited to 4080, i = v >> 4; above i = 32 the
// table entry is used as it is, below (where the curve is steep) the low 4
// bits interpolate linearly towards the next entry:
//   T[i] + (((v - 16 i) * (T[i + 1] - T[i])) >> 4)
// The pair is not an exact inverse for dark values (16 -> 11, 32 -> 31,
// 1 .. 4 -> 0); from 21 up a value comes back unchanged or one lower.
#ifndef DMFOQ_RENDER_GAMMA_TABLES_H_
#define DMFOQ_RENDER_GAMMA_TABLES_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

extern const uint16_t GammaExpandTable[256];
extern const uint8_t GammaCompressTable[256];

inline uint8_t CompressLinearLuma(uint32_t v) {
  if (v > 4080) v = 4080;
  const uint32_t i = v >> 4;
  if (i > 32) return GammaCompressTable[i];
  const int32_t lo = GammaCompressTable[i];
  const int32_t hi = GammaCompressTable[i + 1];
  return static_cast<uint8_t>(lo + ((static_cast<int32_t>(v - 16 * i) * (hi - lo)) >> 4));
}

// lin[i] = GammaExpandTable[y[i]] for count samples.
void GammaExpandPlane(const uint8_t* y, uint16_t* lin, size_t count);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_GAMMA_TABLES_H_
