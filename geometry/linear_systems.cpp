// Homogeneous and fixed-entry least-squares solvers on the dense kernel.
#include "geometry/linear_systems.h"

#include <cstddef>

#include "geometry/dense_matrix.h"

namespace dmfoq {

void SolveHomogeneousSvd(double* x, std::vector<double>& A, int32_t rows, int32_t cols) {
  const size_t C = static_cast<size_t>(cols);
  std::vector<double> w(C), V(C * C);
  if (!DecomposeSvd(A.data(), rows, cols, w.data(), V.data())) {
    // A true singular vector has length 1, so a zero x cannot be mistaken for a solution.
    for (size_t j = 0; j < C; ++j) x[j] = 0.0;
    return;
  }
  // Values are sorted decreasingly: the last column belongs to the smallest.
  for (size_t j = 0; j < C; ++j) x[j] = V[j * C + (C - 1)];
}

void SolveWithLastEntryFixed(double* x, const std::vector<double>& A, int32_t rows, int32_t cols) {
  const size_t R = static_cast<size_t>(rows), C = static_cast<size_t>(cols), F = C - 1;
  const int32_t free = cols - 1;
  std::vector<double> M(R * F), b(R), Mt(F * R), MtM(F * F), MtMinv(F * F, 0.0), Mtb(F), tmp(F * R);
  for (size_t i = 0; i < R; ++i) {
    for (size_t j = 0; j < F; ++j) M[i * F + j] = A[i * C + j];
    // A x = 0 with the last unknown at 1 becomes M f = -(last column). A single row (2, 6) gives b
    // = -6, MtM = 4 and f = 0.25 * 2 * -6 = -3.
    b[i] = -A[i * C + F];
  }
  TransposeMatrix(Mt.data(), M.data(), free, rows);
  MultiplyMatrices(MtM.data(), Mt.data(), M.data(), free, rows, rows, free);
  InvertMatrixSvd(MtMinv.data(), MtM.data(), free);  // stays zero when singular
  // Multiplying the inverse by Mt before b makes tmp a free x rows matrix, hence its F * R size.
  MultiplyMatrices(tmp.data(), MtMinv.data(), Mt.data(), free, free, free, rows);
  MultiplyMatrices(Mtb.data(), tmp.data(), b.data(), free, rows, rows, 1);
  for (size_t j = 0; j < F; ++j) x[j] = Mtb[j];
  // Written even when the normal matrix is singular, so x is then (0, ..., 0, 1) and not all
  // zeros.
  x[F] = 1.0;
}

}  // namespace dmfoq
