// Camera resection: a 3 x 4 projection matrix from n correspondences of
// homogeneous image points (n x 3) and world points (n x 4).
#ifndef DMFOQ_GEOMETRY_RESECTION_H_
#define DMFOQ_GEOMETRY_RESECTION_H_

#include <cstdint>

namespace dmfoq {

// Least squares with P[2][3] = 1 on whitened points (n >= 6).
void EstimateProjectionMatrixLinear(double P[12], const double* img, const double* world, int32_t n);

// Null vector of the homogeneous system on whitened points, scaled to
// P[2][3] = 1 (n >= 6).
void EstimateProjectionMatrixSvd(double P[12], const double* img, const double* world, int32_t n);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_RESECTION_H_
