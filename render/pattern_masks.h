// Built-in bokeh shapes: 0 heart, 1 five-point star, 2 six-point star.
#ifndef DMFOQ_RENDER_PATTERN_MASKS_H_
#define DMFOQ_RENDER_PATTERN_MASKS_H_

#include <cstdint>

namespace dmfoq {

constexpr int kPatternMaskSide = 34;
constexpr int kPatternCount = 3;

// Row-major 34 x 34 mask of shape `type`: 0 inside the shape, 255 outside.
// Null for a type that has no shape.
const uint8_t* PatternMask(uint32_t type);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_PATTERN_MASKS_H_
