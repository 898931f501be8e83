// Camera matrices for a resized image: scale factors sx, sy along x and y.
#ifndef DMFOQ_GEOMETRY_CAMERA_RESCALE_H_
#define DMFOQ_GEOMETRY_CAMERA_RESCALE_H_

namespace dmfoq {

// P = diag(sx, sy, 1) P for a 3 x 4 projection matrix.
void ScaleProjectionRows(double P[12], float sx, float sy);

// M = diag(sx, sy, 1) M for a 3 x 3 matrix.
void ScaleMatrixRows3(double M[9], float sx, float sy);

// K = (diag(sx, sy, 1) K^-1 diag(1/sx, 1/sy, 1))^-1: principal point scaled,
// focal lengths kept, skew times sx/sy. A singular K becomes the zero matrix.
void RescaleIntrinsics(double K[9], float sx, float sy);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_CAMERA_RESCALE_H_
