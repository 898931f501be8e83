// Preprocessing of one capture, after the entry points have checked their
// arguments and recorded the input image in the session.
#ifndef DMFOQ_PREP_PREPROCESS_DRIVER_H_
#define DMFOQ_PREP_PREPROCESS_DRIVER_H_

#include <cstdint>

namespace dmfoq {

// map is mapWidth x mapHeight (1 .. 65535 each); gSession.inputImage holds a
// full-size 4:4:4 image and the full size is not 0. Stores the pixel scale,
// returns 4104 for a non-4:3 map of a 4:3 image, otherwise fixes the sizes,
// builds the distance map, the depth-edge mask, the kernel tables and the
// level pyramid, and returns 0. Every temporary is released on every path.
uint32_t RunPreprocessing(const uint16_t* map, int32_t mapWidth, int32_t mapHeight);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_PREPROCESS_DRIVER_H_
