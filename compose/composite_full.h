// Compositing of the sharp image over the enlarged result, the softened
// in-focus mask as opacity.
//
// Mask pixel (x, y) of the mapW x mapH mask covers the output rows
// [(y * ratioY) >> 10, ((y + 1) * ratioY) >> 10) and columns likewise, with
// the Q10 ratios ratioX = W * 1024 / mapW, ratioY = H * 1024 / mapH
// (truncating). Over its block, with a = alpha:
//   out = (out * (255 - a) + a * src) / 255   (truncating; a = 0 changes nothing)
// Output rows or columns that no block covers keep the enlarged result.
#ifndef DMFOQ_COMPOSE_COMPOSITE_FULL_H_
#define DMFOQ_COMPOSE_COMPOSITE_FULL_H_

#include <cstdint>

namespace dmfoq {

// x / 255, truncating, for 0 <= x <= 65025.
inline uint32_t DivideBy255(uint32_t x) { return (x * 32897u) >> 23; }

// out and src: W x H YCbCr 4:4:4; alpha: mapW x mapH. Three worker threads
// and the caller take mask rows from a shared counter.
void CompositeFullResolution(uint8_t* out, const uint8_t* alpha, const uint8_t* src, uint32_t W,
                             uint16_t H, uint16_t mapW, uint16_t mapH);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_COMPOSITE_FULL_H_
