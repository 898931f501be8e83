// Epipolar geometry of a calibrated pair (same pose convention as
// rectification.h).
#ifndef DMFOQ_GEOMETRY_EPIPOLAR_H_
#define DMFOQ_GEOMETRY_EPIPOLAR_H_

#include <cstdint>

namespace dmfoq {

// F = K1^-T [t]x R K2^-1 with R = RA RB^-1, t = tA - R tB, so that
// x1^T F x2 = 0 for matching points x1 (camera A, K1) and x2 (camera B, K2).
void ComputeFundamentalMatrix(double F[9], const double K1[9], const double K2[9], const double RA[9],
                              const double RB[9], const double tA[3], const double tB[3]);

// Mean Sampson distance r^2 / (ux^2 + uy^2 + vx^2 + vy^2), r = a^T F b,
// u = F b, v = F^T a, over n pairs of homogeneous 3-vectors (a in p1, b in
// p2).
double ComputeMeanSampsonError(const double F[9], const double* p1, const double* p2, int32_t n);

// *baseline = the distance between the camera centres -RA^-1 tA and -RB^-1 tB.
void ComputeBaselineFromPoses(double* baseline, const double RA[9], const double RB[9],
                              const double tA[3], const double tB[3]);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_EPIPOLAR_H_
