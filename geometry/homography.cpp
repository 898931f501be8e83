// Linear homography estimation.
//
// Each pair p1 = (x, y, w), p2 = (x', y', w') gives two equations in the
// row-major entries h0..h8:
//   [0, 0, 0, -w'x, -w'y, -w'w, y'x, y'y, y'w] . h = 0
//   [w'x, w'y, w'w, 0, 0, 0, -x'x, -x'y, -x'w] . h = 0
// The SVD form takes the right singular vector of the smallest singular
// value; the linear form fixes h8 = 1 and solves the normal equations
// (A^T A) h = A^T b of the remaining 8 unknowns.
#include "geometry/homography.h"

#include <cstddef>
#include <vector>

#include "geometry/dense_matrix.h"
#include "geometry/linear_systems.h"

namespace dmfoq {

namespace {

// The 2n x 9 system; false when n is not a usable count.
bool BuildHomographySystem(std::vector<double>& A, const double* p1, const double* p2, int32_t n) {
  if (n < 1 || n > kMaxCorrespondences) return false;
  A.assign(static_cast<size_t>(n) * 18, 0.0);
  for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
    const double x = p1[3 * i], y = p1[3 * i + 1], w = p1[3 * i + 2];
    const double xp = p2[3 * i], yp = p2[3 * i + 1], wp = p2[3 * i + 2];
    double* r0 = &A[i * 18];
    double* r1 = r0 + 9;
    r0[3] = -wp * x;
    r0[4] = -wp * y;
    r0[5] = -wp * w;
    r0[6] = yp * x;
    r0[7] = yp * y;
    r0[8] = yp * w;
    r1[0] = wp * x;
    r1[1] = wp * y;
    r1[2] = wp * w;
    r1[6] = -xp * x;
    r1[7] = -xp * y;
    r1[8] = -xp * w;
  }
  return true;
}

void ZeroMatrix(double* M, int count) {
  for (int i = 0; i < count; ++i) M[i] = 0.0;
}

// H = T2^-1 Hn T1.
void Denormalize(double H[9], const double T1[9], const double Hn[9], const double T2[9]) {
  double T2inv[9] = {}, tmp[9];
  InvertMatrixSvd(T2inv, T2, 3);
  MultiplyMatrices(tmp, T2inv, Hn, 3, 3, 3, 3);
  MultiplyMatrices(H, tmp, T1, 3, 3, 3, 3);
}

}  // namespace

void EstimateHomographySvd(double H[9], const double* p1, const double* p2, int32_t n) {
  std::vector<double> A;
  if (!BuildHomographySystem(A, p1, p2, n)) return ZeroMatrix(H, 9);
  SolveHomogeneousSvd(H, A, 2 * n, 9);
}

void EstimateHomographyLinear(double H[9], const double* p1, const double* p2, int32_t n) {
  std::vector<double> A;
  if (!BuildHomographySystem(A, p1, p2, n)) return ZeroMatrix(H, 9);
  SolveWithLastEntryFixed(H, A, 2 * n, 9);
}

void NormalizePoints2D(double T[9], double* out, const double* in, int32_t n) {
  const size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  double cx = 0.0, cy = 0.0;
  double xmin = 100000.0, xmax = -100000.0, ymin = 100000.0, ymax = -100000.0;
  for (size_t i = 0; i < count; ++i) {
    const double x = in[3 * i] / in[3 * i + 2], y = in[3 * i + 1] / in[3 * i + 2];
    cx += x;
    cy += y;
    if (x < xmin) xmin = x;
    if (x > xmax) xmax = x;
    if (y < ymin) ymin = y;
    if (y > ymax) ymax = y;
  }
  cx /= n;
  cy /= n;
  const double s = ((xmax - xmin) + (ymax - ymin)) / 2.0;
  const double S[9] = {s, 0, cx, 0, s, cy, 0, 0, 1};
  ZeroMatrix(T, 9);
  InvertMatrixSvd(T, S, 3);
  for (size_t i = 0; i < count; ++i) {
    const double p[3] = {in[3 * i] / in[3 * i + 2], in[3 * i + 1] / in[3 * i + 2], 1.0};
    double q[3];
    MultiplyMatrices(q, T, p, 3, 3, 3, 1);
    out[3 * i] = q[0] / q[2];
    out[3 * i + 1] = q[1] / q[2];
    out[3 * i + 2] = 1.0;
  }
}

void EstimateHomographySvdNormalized(double H[9], const double* p1, const double* p2, int32_t n) {
  if (n < 1 || n > kMaxCorrespondences) return ZeroMatrix(H, 9);
  std::vector<double> n1(static_cast<size_t>(n) * 3), n2(n1.size());
  double T1[9], T2[9], Hn[9];
  NormalizePoints2D(T1, n1.data(), p1, n);
  NormalizePoints2D(T2, n2.data(), p2, n);
  EstimateHomographySvd(Hn, n1.data(), n2.data(), n);
  Denormalize(H, T1, Hn, T2);
}

void EstimateHomographyLinearNormalized(double H[9], const double* p1, const double* p2, int32_t n) {
  if (n < 1 || n > kMaxCorrespondences) return ZeroMatrix(H, 9);
  std::vector<double> n1(static_cast<size_t>(n) * 3), n2(n1.size());
  double T1[9], T2[9], Hn[9];
  NormalizePoints2D(T1, n1.data(), p1, n);
  NormalizePoints2D(T2, n2.data(), p2, n);
  EstimateHomographyLinear(Hn, n1.data(), n2.data(), n);
  Denormalize(H, T1, Hn, T2);
}

void ComposeRectifyingHomography(double H[9], double I[9], const double* A, const double* B,
                                 const double* C, const double* D) {
  for (int i = 0; i < 9; ++i) I[i] = (i % 4 == 0) ? 1.0 : 0.0;
  double Ainv[9] = {}, Cinv[9] = {}, BD[9], BDC[9];
  InvertMatrixSvd(Ainv, A, 3);
  InvertMatrixSvd(Cinv, C, 3);
  MultiplyMatrices(BD, B, D, 3, 3, 3, 3);
  MultiplyMatrices(BDC, BD, Cinv, 3, 3, 3, 3);
  MultiplyMatrices(H, BDC, Ainv, 3, 3, 3, 3);
}

}  // namespace dmfoq
