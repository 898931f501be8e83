// Disparity to distance: one 1024-entry table per capture, one lookup per pixel.
//
//   pixel size s = ((f32(pitch * 1000) as double) * calibrationWidth / mapWidth) * 0.001
//   K            = f32(focalLength * baselineScaled) as double
//   entry 0      = 1023
//   entry i      = trunc(K / ((i >> 3) * s) * 0.1), 1023 when above 1023 or NaN
//                  (i = 1 .. 7 divide by zero and give 1023)
// All in double precision unless marked f32. baselineScaled is ten times the
// baseline, and the factor 0.1 takes that back out.
//
// A calibration that cannot give a distance (K or s zero, negative, infinite
// or NaN, or mapWidth below 1) yields a table of 1023 (everything far), so no
// degenerate value is ever divided by.
#ifndef DMFOQ_PREP_DISPARITY_DISTANCE_H_
#define DMFOQ_PREP_DISPARITY_DISTANCE_H_

#include <cstdint>

namespace dmfoq {

// Fills table[0 .. 1023].
void BuildDistanceTable(uint16_t* table, int32_t mapWidth, uint16_t calibrationWidth,
                        float focalLength, float pixelPitch, float baselineScaled);

// out[i] = table[min(disparity[i], 1023)] for the workWidth x workHeight
// pixels; *maxOut / *minOut get the largest / smallest distance (0 / 1023
// for an empty map).
void ConvertDisparityToDistance(uint16_t* out, const uint16_t* disparity, int32_t mapWidth,
                                uint32_t workWidth, uint16_t workHeight,
                                uint16_t calibrationWidth, float focalLength, float pixelPitch,
                                float baselineScaled, uint16_t* maxOut, uint16_t* minOut);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_DISPARITY_DISTANCE_H_
