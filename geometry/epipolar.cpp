// Fundamental matrix, Sampson error and the baseline of two poses.
#include "geometry/epipolar.h"

#include <cmath>
#include <cstddef>

#include "geometry/dense_matrix.h"
#include "geometry/matrix_utils.h"
#include "geometry/rectification.h"

namespace dmfoq {

namespace {

// F = K1^-T [t]x R K2^-1.
void FundamentalFromRelativePose(double F[9], const double K1[9], const double K2[9], const double R[9],
                                 const double t[3]) {
  // The inverses start as zero because InvertMatrixSvd leaves its output alone for a singular
  // matrix, so a singular K1 or K2 gives a zero F.
  double K1inv[9] = {}, K1invT[9], K2inv[9] = {}, tx[9], a[9], b[9], c[9];
  InvertMatrixSvd(K1inv, K1, 3);
  TransposeMatrix(K1invT, K1inv, 3, 3);
  InvertMatrixSvd(K2inv, K2, 3);
  BuildCrossProductMatrix(tx, t);
  MultiplyMatrices(a, K1invT, tx, 3, 3, 3, 3);
  MultiplyMatrices(b, a, R, 3, 3, 3, 3);
  MultiplyMatrices(c, b, K2inv, 3, 3, 3, 3);
  for (int i = 0; i < 9; ++i) F[i] = c[i];
}

}  // namespace

// With identity K and R and t = (1, 0, 0), F has rows (0,0,0), (0,0,-1), (0,1,0), and x1^T F x2 =
// y2 - y1: matches share a row.
void ComputeFundamentalMatrix(double F[9], const double K1[9], const double K2[9], const double RA[9],
                              const double RB[9], const double tA[3], const double tB[3]) {
  double R[9], t[3];
  MultiplyByInverse3x3(R, RA, RB);
  // R must be complete here, since t = tA - R tB uses it.
  SubtractTransformedVector3(t, R, tA, tB);
  FundamentalFromRelativePose(F, K1, K2, R, t);
}

double ComputeMeanSampsonError(const double F[9], const double* p1, const double* p2, int32_t n) {
  double Ft[9];
  TransposeMatrix(Ft, F, 3, 3);
  double sum = 0.0;
  // A negative n is raised to 0 first; cast directly to size_t it would become a huge count.
  for (size_t i = 0; i < static_cast<size_t>(n > 0 ? n : 0); ++i) {
    const double* a = p1 + 3 * i;
    const double* b = p2 + 3 * i;
    double u[3], v[3];
    MultiplyMatrixVector(u, F, b, 3, 3);
    MultiplyMatrixVector(v, Ft, a, 3, 3);
    const double r = a[0] * u[0] + a[1] * u[1] + a[2] * u[2];
    // With that F, a = (0,2,1) and b = (0,3,1) give u = (0,-1,3), v = (0,1,-2), r = 1 and a term
    // of 1 / 2. The terms are in squared pixels only when third coordinates are 1.
    sum += r * r / (u[0] * u[0] + u[1] * u[1] + v[0] * v[0] + v[1] * v[1]);
  }
  return sum / n;
}

void ComputeBaselineFromPoses(double* baseline, const double RA[9], const double RB[9],
                              const double tA[3], const double tB[3]) {
  double RAinv[9] = {}, RBinv[9] = {}, ca[3], cb[3];
  // A general inverse instead of the transpose, so RA and RB need not be exactly orthonormal.
  InvertMatrixSvd(RAinv, RA, 3);
  InvertMatrixSvd(RBinv, RB, 3);
  MultiplyMatrices(ca, RAinv, tA, 3, 3, 3, 1);
  MultiplyMatrices(cb, RBinv, tB, 3, 3, 3, 1);
  // Centres are -ca and -cb; their difference is ca - cb.
  const double dx = ca[0] - cb[0], dy = ca[1] - cb[1], dz = ca[2] - cb[2];
  *baseline = std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace dmfoq
