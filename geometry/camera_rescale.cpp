// Rescaling of camera matrices for a resized image.
#include "geometry/camera_rescale.h"

#include "geometry/dense_matrix.h"

namespace dmfoq {

void ScaleProjectionRows(double P[12], float sx, float sy) {
  const double S[9] = {static_cast<double>(sx), 0, 0, 0, static_cast<double>(sy), 0, 0, 0, 1};
  double src[12];
  for (int i = 0; i < 12; ++i) src[i] = P[i];
  MultiplyMatrices(P, S, src, 3, 3, 3, 4);
}

void ScaleMatrixRows3(double M[9], float sx, float sy) {
  const double S[9] = {static_cast<double>(sx), 0, 0, 0, static_cast<double>(sy), 0, 0, 0, 1};
  double src[9];
  for (int i = 0; i < 9; ++i) src[i] = M[i];
  MultiplyMatrices(M, S, src, 3, 3, 3, 3);
}

void RescaleIntrinsics(double K[9], float sx, float sy) {
  const double dx = static_cast<double>(sx), dy = static_cast<double>(sy);
  const double S[9] = {dx, 0, 0, 0, dy, 0, 0, 0, 1};
  const double Sinv[9] = {1.0 / dx, 0, 0, 0, 1.0 / dy, 0, 0, 0, 1};
  double Kinv[9] = {}, tmp[9], T[9];
  InvertMatrixSvd(Kinv, K, 3);
  MultiplyMatrices(tmp, S, Kinv, 3, 3, 3, 3);
  MultiplyMatrices(T, tmp, Sinv, 3, 3, 3, 3);
  double out[9] = {};  // stays zero when T is singular
  InvertMatrixSvd(out, T, 3);
  for (int i = 0; i < 9; ++i) K[i] = out[i];
}

}  // namespace dmfoq
