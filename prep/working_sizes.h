// Working (mid) and analysis (small) sizes of a capture.
#ifndef DMFOQ_PREP_WORKING_SIZES_H_
#define DMFOQ_PREP_WORKING_SIZES_H_

#include <cstdint>

namespace dmfoq {

// Picks the class of the input (16:9 or 4:3, a tie counting as 16:9), the
// class's working size (1920 x 1080 / 1440 x 1080, speed 1280 x 720 /
// 960 x 720) and analysis size (640 x 360 / 480 x 360), transposed for
// portrait input. An input whose area is below the working area is its own
// working size, and also its own analysis size when its area is below that.
// width and height are at most 65535.
void ComputeWorkingSizes(uint32_t width, uint32_t height, uint16_t* smallWidth,
                         uint16_t* smallHeight, uint16_t* workWidth, uint16_t* workHeight,
                         uint8_t speed);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_WORKING_SIZES_H_
