// The disparity map handed in by the caller, and the distance map made from it.
//
//   disparity: u16 per pixel, 1/8 pixel (the integer disparity is value >> 3),
//              0 .. 1022 valid, 1023 invalid. Values above 1023 never come
//              from a well-behaved caller; they are read as 1023 everywhere.
//   distance:  u16 per working-size pixel, in tenths of the calibration's
//              length unit, 0 .. 1022; 1023 = invalid or at/beyond the range.
#ifndef DMFOQ_PREP_DISPARITY_FORMAT_H_
#define DMFOQ_PREP_DISPARITY_FORMAT_H_

#include <cstdint>

namespace dmfoq {

constexpr uint16_t kInvalidDisparity = 1023;
constexpr uint16_t kFarDistance = 1023;
constexpr int kDistanceTableSize = 1024;

}  // namespace dmfoq

#endif  // DMFOQ_PREP_DISPARITY_FORMAT_H_
