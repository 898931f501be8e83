// Focus distance of a generating call: the most frequent distance-map value
// in a square window around the focus point.
#ifndef DMFOQ_COMPOSE_FOCUS_DISTANCE_H_
#define DMFOQ_COMPOSE_FOCUS_DISTANCE_H_

#include <cstdint>

namespace dmfoq {

// Window half size R = (8 * workMinSide + 180) / analysisMinSide (24 at
// 1080/360 lines, 16 at 720/360), kept in 8 bits.
uint8_t FocusWindowRadius(uint16_t workMinSide, uint16_t analysisMinSide);

// The value from 1 to 1023 counted most often in the (2R+1) x (2R+1) window
// centred on (x, y), clipped to the map (pixels outside are skipped, the
// window is not shifted). Ties go to the smaller value; 0 when the window
// holds no value from 1 to 1023. Map values above 1023 count as 1023.
uint32_t FindWindowHistogramMode(const uint16_t* map, int32_t width, int32_t height, uint32_t x,
                                 uint16_t y, uint16_t workMinSide, uint16_t analysisMinSide);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_FOCUS_DISTANCE_H_
