// Second singular value decomposition (LINPACK formulation) on arrays of row
// pointers, and its flat-array wrapper.
#ifndef DMFOQ_GEOMETRY_SVD_ROWS_H_
#define DMFOQ_GEOMETRY_SVD_ROWS_H_

#include <cstdint>

namespace dmfoq {

// A = U diag(s) V^T for the m x n matrix A (m row pointers of n values; A is
// overwritten). U: m rows of min(m, n); s: min(m, n) values, non-negative and
// decreasing; V: n rows of n. Input that does not converge (non-finite
// values) ends after a bounded number of sweeps with NaN in the values that
// did not converge.
void DecomposeSvdRows(double** A, int32_t m, int32_t n, double** U, double* s, double** V);

// The same on flat row-major arrays: U is m x min(m, n), s min(m, n), V n x n.
void DecomposeSvdFlat(const double* A, int32_t m, int32_t n, double* U, double* s, double* V);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_SVD_ROWS_H_
