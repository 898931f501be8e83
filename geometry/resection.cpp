// Linear camera resection.
//
// Whitening: for each point set the second-moment matrix S = (1/n) sum p p^T
// is factored as S = U U^T with U upper triangular, solved from the
// bottom-right corner upward:
//   U(j,j) = sqrt(S(j,j) - sum_{k>j} U(j,k)^2)
//   U(i,j) = (S(i,j) - sum_{k>j} U(i,k) U(j,k)) / U(j,j),   i < j
// and the points are multiplied by T = U^-1 (Ti for the image, Tw for the
// world). On the whitened points each correspondence p = (x, y, w),
// X (4-vector) gives two equations in the row-major entries of Pn:
//   [0^T, -w X^T, y X^T] . pn = 0
//   [w X^T, 0^T, -x X^T] . pn = 0
// The result is P = Ti^-1 Pn Tw, divided by P[2][3].
#include "geometry/resection.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/dense_matrix.h"
#include "geometry/linear_systems.h"

namespace dmfoq {

namespace {

// T = inverse of the upper triangular factor of the second-moment matrix of
// n points of dimension d (3 or 4); out = T p for each point.
void WhitenPoints(double* T, double* out, const double* in, size_t n, int d) {
  double S[16] = {};
  for (size_t p = 0; p < n; ++p) {
    const double* v = in + p * d;
    for (int i = 0; i < d; ++i)
      for (int j = 0; j < d; ++j) S[i * d + j] += v[i] * v[j];
  }
  for (int i = 0; i < d * d; ++i) S[i] /= static_cast<double>(n);
  double U[16] = {};
  for (int j = d - 1; j >= 0; --j) {
    double diag = S[j * d + j];
    for (int k = j + 1; k < d; ++k) diag -= U[j * d + k] * U[j * d + k];
    U[j * d + j] = std::sqrt(diag);
    for (int i = 0; i < j; ++i) {
      double off = S[i * d + j];
      for (int k = j + 1; k < d; ++k) off -= U[i * d + k] * U[j * d + k];
      U[i * d + j] = off / U[j * d + j];
    }
  }
  for (int i = 0; i < d * d; ++i) T[i] = 0.0;
  InvertMatrixSvd(T, U, d);
  for (size_t p = 0; p < n; ++p) MultiplyMatrices(out + p * d, T, in + p * d, d, d, d, 1);
}

// Whitens both sets and builds the 2n x 12 system; false for an unusable n.
bool BuildResectionSystem(std::vector<double>& A, double Ti[9], double Tw[16], const double* img,
                          const double* world, int32_t n) {
  if (n < 1 || n > kMaxCorrespondences) return false;
  const size_t N = static_cast<size_t>(n);
  std::vector<double> pi(N * 3), pw(N * 4);
  WhitenPoints(Ti, pi.data(), img, N, 3);
  WhitenPoints(Tw, pw.data(), world, N, 4);
  A.assign(N * 24, 0.0);
  for (size_t i = 0; i < N; ++i) {
    const double x = pi[3 * i], y = pi[3 * i + 1], w = pi[3 * i + 2];
    const double* X = &pw[4 * i];
    double* r0 = &A[i * 24];
    double* r1 = r0 + 12;
    for (int k = 0; k < 4; ++k) {
      r0[4 + k] = -w * X[k];
      r0[8 + k] = y * X[k];
      r1[k] = w * X[k];
      r1[8 + k] = -x * X[k];
    }
  }
  return true;
}

// P = Ti^-1 Pn Tw / (that)[2][3].
void DenormalizeProjection(double P[12], const double Ti[9], const double Pn[12], const double Tw[16]) {
  double TiInv[9] = {}, tmp[12];
  InvertMatrixSvd(TiInv, Ti, 3);
  MultiplyMatrices(tmp, TiInv, Pn, 3, 3, 3, 4);
  MultiplyMatrices(P, tmp, Tw, 3, 4, 4, 4);
  const double last = P[11];
  for (int i = 0; i < 12; ++i) P[i] /= last;
}

}  // namespace

void EstimateProjectionMatrixLinear(double P[12], const double* img, const double* world, int32_t n) {
  std::vector<double> A;
  double Ti[9], Tw[16], Pn[12];
  if (!BuildResectionSystem(A, Ti, Tw, img, world, n)) {
    for (int i = 0; i < 12; ++i) P[i] = 0.0;
    return;
  }
  SolveWithLastEntryFixed(Pn, A, 2 * n, 12);
  DenormalizeProjection(P, Ti, Pn, Tw);
}

void EstimateProjectionMatrixSvd(double P[12], const double* img, const double* world, int32_t n) {
  std::vector<double> A;
  double Ti[9], Tw[16], Pn[12];
  if (!BuildResectionSystem(A, Ti, Tw, img, world, n)) {
    for (int i = 0; i < 12; ++i) P[i] = 0.0;
    return;
  }
  SolveHomogeneousSvd(Pn, A, 2 * n, 12);
  DenormalizeProjection(P, Ti, Pn, Tw);
}

}  // namespace dmfoq
