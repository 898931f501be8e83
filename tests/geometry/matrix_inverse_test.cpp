// Transpose, product and the SVD inverse.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/dense_matrix.h"

namespace dmfoq {
namespace {

// Checks transpose, product and SVD-based inverse on small row-major matrices. The inverse is
// tested directly on a diagonal matrix and then by multiplying random matrices by their inverses,
// so that test depends on the product routine too. The inverse returns 1 on success, and on
// singular input returns 0 and leaves the output as it was.
TEST(TransposeMatrix, NonSquare) {
  const double src[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
  double dst[6] = {};
  // The sizes passed are those of the result, 3 rows by 2 columns, not those of the 2 x 3 source.
  TransposeMatrix(dst, src, 3, 2);
  const double want[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[i], want[i]);
  double untouched[2] = {7, 7};
  TransposeMatrix(untouched, src, 0, 2);
  EXPECT_EQ(untouched[0], 7);
}

TEST(MultiplyMatrices, ProductAndEmpty) {
  const double A[6] = {1, 2, 3, 4, 5, 6};        // 2 x 3
  const double B[6] = {7, 8, 9, 10, 11, 12};     // 3 x 2
  double C[4] = {};
  MultiplyMatrices(C, A, B, 2, 3, 3, 2);
  // Row 0 of A times column 0 of B: 1*7 + 2*9 + 3*11 = 58.
  EXPECT_EQ(C[0], 58);
  EXPECT_EQ(C[1], 64);
  EXPECT_EQ(C[2], 139);
  EXPECT_EQ(C[3], 154);
  double D[4] = {-1, -1, -1, -1};
  MultiplyMatrices(D, A, B, 0, 3, 3, 2);
  for (double x : D) EXPECT_EQ(x, -1);
}

TEST(InvertMatrixSvd, Diagonal) {
  const double in[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
  double out[9];
  ASSERT_EQ(InvertMatrixSvd(out, in, 3), 1);
  const double want[9] = {0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(out[i], want[i], 1e-16);
}

TEST(InvertMatrixSvd, RandomTimesInverseIsIdentity) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> dist(-5.0, 5.0);
  for (int n : {1, 2, 3, 5, 8}) {
    std::vector<double> a(n * n), inv(n * n), prod(n * n);
    for (double& e : a) e = dist(rng);
    ASSERT_EQ(InvertMatrixSvd(inv.data(), a.data(), n), 1);
    MultiplyMatrices(prod.data(), a.data(), inv.data(), n, n, n, n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_NEAR(prod[i * n + j], i == j ? 1.0 : 0.0, 1e-10);
  }
}

TEST(InvertMatrixSvd, SingularLeavesOutputUntouched) {
  // The diagonal case has full rank on paper, but its smallest singular value is 1e-21, so it is
  // treated as singular.
  const double cases[][9] = {
      {1, 2, 3, 0, 0, 0, 4, 5, 6},  // zero row
      {1, 0, 2, 0, 0, 0, 3, 0, 4},  // zero row and column
      {1, 0, 0, 0, 1, 0, 0, 0, 1e-21},  // below the 1e-20 floor
      {0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& in : cases) {
    double out[9];
    for (double& e : out) e = 42.0;
    EXPECT_EQ(InvertMatrixSvd(out, in, 3), 0);
    for (double e : out) EXPECT_EQ(e, 42.0);
  }
  double none = 42.0;
  // A size of 0 counts as success, returning 1 without reading the singular matrix or writing the
  // output.
  EXPECT_EQ(InvertMatrixSvd(&none, cases[0], 0), 1);
  EXPECT_EQ(none, 42.0);
}

TEST(InvertMatrixSvd, NonFiniteInputTerminates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double in[9] = {1, 0, 0, 0, nan, 0, 0, 0, 1};
  double out[9] = {};
  // Neither return code is prescribed for NaN; what matters is that the iteration ends and the
  // call returns.
  const int32_t r = InvertMatrixSvd(out, in, 3);
  EXPECT_TRUE(r == 0 || r == 1);
}

}  // namespace
}  // namespace dmfoq
