// Small dense-matrix kernel: row-major f64 matrices with no header, element
// (i, j) of an r x c matrix at index i*c + j. Callers own every array; the
// kernel allocates only its own scratch. Flags are 1 for success, 0 for
// failure.
#ifndef DMFOQ_GEOMETRY_DENSE_MATRIX_H_
#define DMFOQ_GEOMETRY_DENSE_MATRIX_H_

#include <cstdint>

namespace dmfoq {

// dst (rows x cols) = transpose of src (cols x rows). No-op for rows < 1.
void TransposeMatrix(double* dst, const double* src, int32_t rows, int32_t cols);

// C (rowsA x colsB) = A * B, summing k = 0 .. rowsB-1 upward. colsA is A's
// row stride (callers pass colsA = rowsB). C must not alias A or B.
void MultiplyMatrices(double* C, const double* A, const double* B, int32_t rowsA, int32_t colsA,
                      int32_t rowsB, int32_t colsB);

// Golub-Reinsch SVD a = U diag(w) V^T of the m x n matrix a: a receives U
// (m x n), w the n singular values (decreasing), v the n x n matrix V.
// Returns 0 when a singular value does not converge within 30 passes.
int32_t DecomposeSvd(double* a, int32_t m, int32_t n, double* w, double* v);

// out = in^-1 (n x n) as V diag(1/w) U^T. Returns 0 and leaves out untouched
// when the decomposition fails or a singular value is below 1e-20.
int32_t InvertMatrixSvd(double* out, const double* in, int32_t n);

// Splits a 3x4 projection matrix P = [M | p] into upper triangular K with
// K(2,2) = 1, rotation R, translation t and the scale s = 1/|row 2 of M|.
void DecomposeProjectionMatrix(double* K, double* R, double* t, double* scale, const double* P);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_DENSE_MATRIX_H_
