// Homography estimation between two sets of homogeneous image points
// (n x 3 doubles each, p2 ~ H p1), and point-set normalisation.
#ifndef DMFOQ_GEOMETRY_HOMOGRAPHY_H_
#define DMFOQ_GEOMETRY_HOMOGRAPHY_H_

#include <cstdint>

namespace dmfoq {

// H = the unit null vector of the 2n x 9 linear system (not rescaled).
void EstimateHomographySvd(double H[9], const double* p1, const double* p2, int32_t n);
// The same on normalised point sets, then H = T2^-1 Hn T1.
void EstimateHomographySvdNormalized(double H[9], const double* p1, const double* p2, int32_t n);
// Least squares with H[2][2] = 1 (normal equations).
void EstimateHomographyLinear(double H[9], const double* p1, const double* p2, int32_t n);
// The same on normalised point sets, then H = T2^-1 Hn T1.
void EstimateHomographyLinearNormalized(double H[9], const double* p1, const double* p2, int32_t n);

// T maps the dehomogenised points to their mean at the origin, scaled by
// 1/s with s half the sum of the bounding box's width and height; out
// receives the normalised points with third coordinate 1.
void NormalizePoints2D(double T[9], double* out, const double* in, int32_t n);

// I = identity; H = B D C^-1 A^-1.
void ComposeRectifyingHomography(double H[9], double I[9], const double* A, const double* B,
                                 const double* C, const double* D);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_HOMOGRAPHY_H_
