// Solvers shared by the resection and homography estimators.
#ifndef DMFOQ_GEOMETRY_LINEAR_SYSTEMS_H_
#define DMFOQ_GEOMETRY_LINEAR_SYSTEMS_H_

#include <cstdint>
#include <vector>

namespace dmfoq {

// Largest point count the estimators accept: two equation rows per point
// must fit the kernel's i32 row count. A larger (or non-positive) count
// yields a zero matrix.
constexpr int32_t kMaxCorrespondences = 1 << 24;

// x (cols) = the right singular vector of the smallest singular value of the
// rows x cols matrix A (A is consumed). If the decomposition does not
// converge, x is the zero vector.
void SolveHomogeneousSvd(double* x, std::vector<double>& A, int32_t rows, int32_t cols);

// Fixes the last unknown to 1, moves its column to the right-hand side and
// solves the normal equations of the other cols - 1 unknowns by the SVD
// inverse; x receives all cols values (x[cols-1] = 1). A singular normal
// matrix gives zeros for the free unknowns.
void SolveWithLastEntryFixed(double* x, const std::vector<double>& A, int32_t rows, int32_t cols);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_LINEAR_SYSTEMS_H_
