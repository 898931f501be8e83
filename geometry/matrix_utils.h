// Linear-algebra helpers of the calibration toolkit: row-major doubles, the
// output first, int flags (1 success, 0 failure).
#ifndef DMFOQ_GEOMETRY_MATRIX_UTILS_H_
#define DMFOQ_GEOMETRY_MATRIX_UTILS_H_

#include <cstdint>

namespace dmfoq {

// dst[i][j] = src[n-1-i][n-1-j] for an n x n array of 8-byte elements.
// dst must not overlap src. Nothing for n < 1.
void Rotate180Square64(uint64_t* dst, const uint64_t* src, int32_t n);

// x (n) = V diag(1/w) U^T b for U (m x n), w (n), V (n x n), b (m). A term
// whose w[j] is exactly 0 contributes 0.
void SolveSvdBackSubstitution(double* x, const double* U, const double* w, const double* V,
                              const double* b, int32_t m, int32_t n);

// Crout LU decomposition with implicit partial pivoting, in place: a holds L
// (unit diagonal, below) and U of the row-permuted matrix, indx[j] the row
// swapped with row j. Returns 0 for a zero row or a zero pivot.
int32_t DecomposeLu(double* a, int32_t* indx, int32_t n);

// M = [v]x, the matrix with M b = v x b.
void BuildCrossProductMatrix(double M[9], const double v[3]);

// out = a x b (out may overlap a or b).
void ComputeCrossProduct3(double out[3], const double a[3], const double b[3]);

// v /= |v| in place; a zero vector gives non-numbers.
void NormalizeVector3(double v[3]);

// out (rows) = M (rows x cols) v. out must not overlap v. Nothing for rows < 1.
void MultiplyMatrixVector(double* out, const double* M, const double* v, int32_t rows,
                          int32_t cols);

// a^T (M b) for M of rows x cols; 0 for rows < 1.
double EvaluateBilinearForm(const double* a, const double* M, const double* b, int32_t rows,
                            int32_t cols);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_MATRIX_UTILS_H_
