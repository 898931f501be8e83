// Reversal, SVD back substitution, LU decomposition and vector helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "geometry/dense_matrix.h"
#include "geometry/matrix_utils.h"

namespace dmfoq {
namespace {

// Checks the square-matrix reversal, the SVD solver, the LU decomposition and the small vector
// helpers. The solver and LU tests work by reconstruction: a known solution is recovered from its
// right-hand side, and the LU factors are multiplied back and compared with the row-swapped input.
// Both decompositions overwrite their input, so copies are taken first wherever the original is
// needed later.
TEST(Rotate180Square64, ReversesEveryElement) {
  for (int n : {1, 2, 3, 5}) {
    std::vector<uint64_t> src(n * n), dst(n * n, 0);
    // The multiplier fills both 32-bit halves of a value, so a copy that moved half an element
    // would be noticed.
    for (int i = 0; i < n * n; ++i) src[i] = 0x0123456789abcdefull * (i + 1);
    Rotate180Square64(dst.data(), src.data(), n);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) EXPECT_EQ(dst[i * n + j], src[(n - 1 - i) * n + (n - 1 - j)]);
  }
  uint64_t untouched = 7;
  Rotate180Square64(&untouched, &untouched, 0);
  EXPECT_EQ(untouched, 7u);
}

TEST(SolveSvdBackSubstitution, SolvesAndIgnoresExactZeros) {
  // A = U diag(w) V^T with orthonormal U, V built by the kernel's SVD.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> dist(-3.0, 3.0);
  const int n = 4;
  std::vector<double> a(n * n), w(n), V(n * n);
  for (double& e : a) e = dist(rng);
  // The copy has to be made before DecomposeSvd, which replaces a with U. The right-hand side
  // below is built from this original.
  const std::vector<double> A = a;
  ASSERT_EQ(DecomposeSvd(a.data(), n, n, w.data(), V.data()), 1);
  std::vector<double> xTrue = {1.5, -2.0, 0.25, 3.0}, b(n, 0.0), x(n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) b[i] += A[i * n + j] * xTrue[j];
  // Computes x = V diag(1 / w) U^T b; a now holds U.
  SolveSvdBackSubstitution(x.data(), a.data(), w.data(), V.data(), b.data(), n, n);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[i], xTrue[i], 1e-12);

  // With the smallest value set to exactly 0, x loses that component:
  // x = xTrue - v_last (v_last . xTrue).
  std::vector<double> w0 = w;
  // A value of exactly zero makes the solver drop that term instead of dividing by it, which keeps
  // x finite. Index n - 1 belongs to the last column of V, the one projected out below.
  w0[n - 1] = 0.0;
  SolveSvdBackSubstitution(x.data(), a.data(), w0.data(), V.data(), b.data(), n, n);
  double proj = 0.0;
  for (int i = 0; i < n; ++i) proj += V[i * n + n - 1] * xTrue[i];
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(std::isfinite(x[i]));
    EXPECT_NEAR(x[i], xTrue[i] - proj * V[i * n + n - 1], 1e-12);
  }

  // A tiny nonzero value is still divided by.
  const double U1[1] = {1.0}, V1[1] = {1.0}, wTiny[1] = {1e-300}, b1[1] = {1e-290};
  double x1 = 0.0;
  // 1e-290 / 1e-300 = 1e10, so the solver applies no threshold of its own. A caller that wants
  // small singular values ignored must set them to exactly 0 first.
  SolveSvdBackSubstitution(&x1, U1, wTiny, V1, b1, 1, 1);
  EXPECT_DOUBLE_EQ(x1, 1e10);
}

TEST(DecomposeLu, PivotsOnSwappedIdentity) {
  double a[4] = {0, 1, 1, 0};
  int32_t indx[2] = {-1, -1};
  ASSERT_EQ(DecomposeLu(a, indx, 2), 1);
  // indx[j] is the row exchanged with row j at step j. Here rows 0 and 1 trade places at the first
  // step, and the last entry names its own row, meaning no swap.
  EXPECT_EQ(indx[0], 1);
  EXPECT_EQ(indx[1], 1);
  const double want[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a[i], want[i]);
}

TEST(DecomposeLu, PivotChoice) {
  struct Case {
    const char* name;
    double a[4];
    int32_t firstPivot;
  };
  // A candidate pivot is weighed by its size over the largest entry of its row. In the scaled
  // pivot case row 0 scores 2 / 1000 = 0.002 and row 1 scores 1 / 1 = 1, so row 1 wins despite its
  // smaller entry.
  const Case cases[] = {
      {"swapped identity", {0, 1, 1, 0}, 1},
      {"scaled larger entry first", {3, 1, 1, 2}, 0},
      // Row 0 has the larger entry but a much larger row maximum: the
      // implicit row scaling prefers row 1.
      {"scaled pivot", {2, 1000, 1, 1}, 1},
      {"tie goes to the later row", {1, 1, 1, -1}, 1},
  };
  for (const Case& c : cases) {
    double a[4] = {c.a[0], c.a[1], c.a[2], c.a[3]};
    int32_t indx[2] = {-1, -1};
    ASSERT_EQ(DecomposeLu(a, indx, 2), 1) << c.name;
    EXPECT_EQ(indx[0], c.firstPivot) << c.name;
    EXPECT_EQ(indx[1], 1) << c.name;
  }
}

TEST(DecomposeLu, FactorsPermutedMatrix) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> dist(-4.0, 4.0);
  for (int n : {1, 3, 6}) {
    std::vector<double> a(n * n);
    for (double& e : a) e = dist(rng);
    // The swaps must be replayed from j = 0 upwards, because later entries of indx refer to rows
    // as already moved by the earlier swaps.
    std::vector<double> perm = a;
    std::vector<int32_t> indx(n);
    ASSERT_EQ(DecomposeLu(a.data(), indx.data(), n), 1);
    // Apply the recorded swaps to the original, then compare with L U.
    for (int j = 0; j < n; ++j)
      if (indx[j] != j)
        for (int k = 0; k < n; ++k) std::swap(perm[j * n + k], perm[indx[j] * n + k]);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        double s = 0.0;
        // L and U share one array, and the unit diagonal of L is not stored. The factor is
        // therefore taken as 1 when k equals i, since a[i][i] belongs to U. Terms beyond min(i, j)
        // are zero in one factor, so the sum stops there.
        for (int k = 0; k <= std::min(i, j); ++k) s += (k == i ? 1.0 : a[i * n + k]) * a[k * n + j];
        EXPECT_NEAR(s, perm[i * n + j], 1e-12) << n << " " << i << " " << j;
      }
  }
}

TEST(DecomposeLu, SingularInputs) {
  struct Case {
    const char* name;
    double a[9];
  };
  // In the zero pivot case the first two rows are proportional. Row 2 becomes the first pivot,
  // elimination leaves (2, 4) and (1, 2), and these cancel to a last pivot of exactly 0.
  const Case cases[] = {
      {"zero row", {1, 2, 3, 0, 0, 0, 4, 5, 6}},
      {"zero pivot", {1, 2, 3, 2, 4, 6, 1, 1, 1}},
      {"zero column", {0, 1, 2, 0, 3, 4, 0, 5, 6}},
  };
  for (const Case& c : cases) {
    double a[9];
    for (int i = 0; i < 9; ++i) a[i] = c.a[i];
    int32_t indx[3];
    EXPECT_EQ(DecomposeLu(a, indx, 3), 0) << c.name;
  }
}

TEST(VectorHelpers, CrossProductsNormaliseAndForms) {
  const double a[3] = {1, 2, 3}, b[3] = {-4, 0.5, 2};
  double M[9];
  BuildCrossProductMatrix(M, a);
  // The layout is the one for which M times b equals a x b, with a on the left.
  const double wantM[9] = {0, -3, 2, 3, 0, -1, -2, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(M[i], wantM[i]);
  double c[3];
  ComputeCrossProduct3(c, a, b);
  EXPECT_EQ(c[0], 2 * 2 - 3 * 0.5);
  EXPECT_EQ(c[1], 3 * -4 - 1 * 2);
  EXPECT_EQ(c[2], 1 * 0.5 - 2 * -4);
  double inPlace[3] = {1, 2, 3};
  // The inputs must be read in full before anything is written: storing the first component, 2.5,
  // over a[0] would spoil the other two, which both use a[0].
  ComputeCrossProduct3(inPlace, inPlace, b);  // output shares the first input
  for (int i = 0; i < 3; ++i) EXPECT_EQ(inPlace[i], c[i]);

  double v[3] = {3, 0, 4};
  NormalizeVector3(v);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);

  const double A[6] = {1, 2, 3, 4, 5, 6};  // 2 x 3
  double out[2];
  MultiplyMatrixVector(out, A, b, 2, 3);
  EXPECT_EQ(out[0], -4 + 1 + 6);
  EXPECT_EQ(out[1], -16 + 2.5 + 12);
  const double left[2] = {2, -1};
  // A b is (3, -1.5), so the form is 2 * 3 + 1.5 = 7.5. With zero rows the sum is empty and gives
  // 0.
  EXPECT_EQ(EvaluateBilinearForm(left, A, b, 2, 3), 2 * 3.0 - 1 * -1.5);
  EXPECT_EQ(EvaluateBilinearForm(left, A, b, 0, 3), 0.0);
}

}  // namespace
}  // namespace dmfoq
