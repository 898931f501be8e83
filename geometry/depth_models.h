// Disparity-to-depth conversions, the inverse-depth model of a camera pair
// and the lens-actuator position for a focus distance.
#ifndef DMFOQ_GEOMETRY_DEPTH_MODELS_H_
#define DMFOQ_GEOMETRY_DEPTH_MODELS_H_

#include <cstdint>

namespace dmfoq {

// *out = min((f32)(a b / d), 65535) for d above the f32 epsilon, else 65535.
void ConvertDisparityToDepth(float* out, double a, double b, float d);

// Fits 1e6 / Z = slope d + intercept through the disparities of four depths
// on camera A's axis. Always returns 0. When a projection is degenerate or
// the four disparities are equal, slope and intercept are written as 0.
uint32_t FitInverseDepthModel(double* offset, double* slope, double* intercept, const double KA[9],
                              const double KB[9], const double PA[12], const double PB[12],
                              uint8_t subtractOffset);

// v = (f32)(intercept + d slope); *out = 1e6 / v when v > 0 and that is at
// most 65535, else 65535.
void ConvertDisparityToDepthByModel(float* out, float d, double slope, double intercept);

// Thin-lens actuator position for object distance u and focal length f:
// *out = trunc(offset + scale (v - f) + 0.5), v = u f / (u - f), in f32,
// limited to the i16 range. Returns 1 and writes nothing when u is not
// beyond f or the position is not a number; else 0.
int32_t ComputeLensPositionFromDistance(int16_t* out, float u, float f, float scale, float offset);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_DEPTH_MODELS_H_
