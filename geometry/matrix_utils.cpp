// Small linear-algebra helpers: reversal, SVD back substitution, Crout LU,
// cross products and matrix-vector forms.
#include "geometry/matrix_utils.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace dmfoq {

// Turning a row-major square by 180 degrees is the same as reversing its linear order: for n = 3,
// src[0][1] at index 1 lands at index 7, which is dst[2][1].
void Rotate180Square64(uint64_t* dst, const uint64_t* src, int32_t n) {
  if (n < 1) return;
  const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
  for (size_t k = 0; k < count; ++k) dst[k] = src[count - 1 - k];
}

void SolveSvdBackSubstitution(double* x, const double* U, const double* w, const double* V,
                              const double* b, int32_t m, int32_t n) {
  if (n < 1) return;
  const size_t M = static_cast<size_t>(m < 0 ? 0 : m), N = static_cast<size_t>(n);
  // The products U^T b are all finished in tmp before x is written, so x may share storage with b.
  std::vector<double> tmp(N);
  for (size_t j = 0; j < N; ++j) {
    double s = 0.0;
    // Only an exact zero is dropped. A tiny w[j] is still divided by and can dominate x, so a
    // caller that wants small singular values ignored must set them to 0 beforehand.
    if (w[j] != 0.0) {
      for (size_t i = 0; i < M; ++i) s += U[i * N + j] * b[i];
      s /= w[j];
    }
    tmp[j] = s;
  }
  for (size_t i = 0; i < N; ++i) {
    double s = 0.0;
    for (size_t j = 0; j < N; ++j) s += V[i * N + j] * tmp[j];
    x[i] = s;
  }
}

int32_t DecomposeLu(double* a, int32_t* indx, int32_t n) {
  if (n < 1) return 1;
  const size_t N = static_cast<size_t>(n);
  auto A = [a, N](size_t r, size_t c) -> double& { return a[r * N + c]; };
  std::vector<double> scale(N, 0.0);
  for (size_t i = 0; i < N; ++i) {
    double big = 0.0;
    for (size_t j = 0; j < N; ++j) {
      const double t = std::fabs(A(i, j));
      if (t > big) big = t;
    }
    // This return comes before a is modified; the zero-pivot return further down leaves a partly
    // factored.
    if (big == 0.0) return 0;
    // Pivots are compared relative to their row's largest entry. For rows (1, 100) and (0.5, 0.5)
    // the figures are 0.01 and 1, so the second row is chosen although 0.5 < 1.
    scale[i] = 1.0 / big;
  }
  for (size_t j = 0; j < N; ++j) {
    // Entries above the diagonal become U. Rows go upward because each sum reads the finished A(k,
    // j) of earlier rows; row 0 needs no sum.
    for (size_t i = 1; i < j; ++i) {
      double sum = A(i, j);
      for (size_t k = 0; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    double big = 0.0;
    size_t imax = j;
    for (size_t i = j; i < N; ++i) {
      double sum = A(i, j);
      for (size_t k = 0; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      const double figure = scale[i] * std::fabs(sum);
      if (figure >= big) {  // a later row wins a tie
        big = figure;
        imax = i;
      }
    }
    if (imax != j) {
      // The whole row moves, including the L multipliers already stored to the left, so the
      // factors stay consistent with one row-permuted matrix.
      for (size_t k = 0; k < N; ++k) {
        const double t = A(imax, k);
        A(imax, k) = A(j, k);
        A(j, k) = t;
      }
      // One-way copy: row j is settled now and its scale is not read again.
      scale[imax] = scale[j];
    }
    // indx records successive swaps, not a permutation, so a right-hand side must have them
    // applied in order from j = 0.
    indx[j] = static_cast<int32_t>(imax);
    if (A(j, j) == 0.0) return 0;
    if (j + 1 != N) {
      const double inv = 1.0 / A(j, j);
      for (size_t i = j + 1; i < N; ++i) A(i, j) *= inv;
    }
  }
  return 1;
}

void BuildCrossProductMatrix(double M[9], const double v[3]) {
  // v is read completely before M is written, so the two may overlap.
  const double vx = v[0], vy = v[1], vz = v[2];
  M[0] = 0.0;
  M[1] = -vz;
  M[2] = vy;
  M[3] = vz;
  M[4] = 0.0;
  M[5] = -vx;
  M[6] = -vy;
  M[7] = vx;
  M[8] = 0.0;
}

void ComputeCrossProduct3(double out[3], const double a[3], const double b[3]) {
  double M[9], bb[3] = {b[0], b[1], b[2]}, r[3];
  BuildCrossProductMatrix(M, a);
  MultiplyMatrixVector(r, M, bb, 3, 3);
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
}

void NormalizeVector3(double v[3]) {
  const double norm = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= norm;
  v[1] /= norm;
  v[2] /= norm;
}

void MultiplyMatrixVector(double* out, const double* M, const double* v, int32_t rows,
                          int32_t cols) {
  if (rows < 1) return;
  // With cols < 1 the inner sum is empty and out is filled with zeros.
  const size_t R = static_cast<size_t>(rows), C = static_cast<size_t>(cols < 0 ? 0 : cols);
  for (size_t i = 0; i < R; ++i) {
    double s = 0.0;
    for (size_t j = 0; j < C; ++j) s += M[i * C + j] * v[j];
    out[i] = s;
  }
}

double EvaluateBilinearForm(const double* a, const double* M, const double* b, int32_t rows,
                            int32_t cols) {
  if (rows < 1) return 0.0;
  std::vector<double> mb(static_cast<size_t>(rows));
  MultiplyMatrixVector(mb.data(), M, b, rows, cols);
  double s = 0.0;
  for (size_t i = 0; i < mb.size(); ++i) s += a[i] * mb[i];
  return s;
}

}  // namespace dmfoq
