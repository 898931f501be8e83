// Stereo baseline from the two projection matrices of a calibration record.
#ifndef DMFOQ_GEOMETRY_STEREO_BASELINE_H_
#define DMFOQ_GEOMETRY_STEREO_BASELINE_H_

namespace dmfoq {

// Distance between the camera centres of two 3x4 row-major projection
// matrices, in the unit of their translation column. A degenerate pair
// yields 0 or NaN, which is stored as computed.
void ComputeBaselineFromProjections(double* baseline, const double PA[12], const double PB[12]);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_STEREO_BASELINE_H_
