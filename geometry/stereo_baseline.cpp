// Stereo baseline: the distance between the two camera centres
// C = -R^-1 t of the projection matrices' decompositions. R is inverted as a
// general matrix (not transposed) so that a calibration whose rotation is not
// quite orthonormal still gives its own centre. A singular R leaves a zero
// inverse, so that camera's centre falls at the origin.
#include "geometry/stereo_baseline.h"

#include <cmath>

#include "geometry/dense_matrix.h"

namespace dmfoq {

namespace {

void CameraCentre(double centre[3], const double P[12]) {
  double K[9] = {}, R[9] = {}, t[3] = {}, s = 0.0;
  DecomposeProjectionMatrix(K, R, t, &s, P);
  double Rinv[9] = {};
  InvertMatrixSvd(Rinv, R, 3);
  double c[3];
  MultiplyMatrices(c, Rinv, t, 3, 3, 3, 1);
  for (int i = 0; i < 3; ++i) centre[i] = -c[i];
}

}  // namespace

void ComputeBaselineFromProjections(double* baseline, const double PA[12], const double PB[12]) {
  double ca[3], cb[3];
  CameraCentre(ca, PA);
  CameraCentre(cb, PB);
  const double dx = cb[0] - ca[0], dy = cb[1] - ca[1], dz = cb[2] - ca[2];
  *baseline = std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace dmfoq
