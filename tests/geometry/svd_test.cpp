// Golub-Reinsch SVD: ordering, sign rule, reconstruction and termination.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/dense_matrix.h"

namespace dmfoq {
namespace {

// max |U diag(w) V^T - A| / max |A|.
double ReconstructionError(const std::vector<double>& A, const std::vector<double>& U,
                           const std::vector<double>& w, const std::vector<double>& V, int m, int n) {
  double err = 0.0, norm = 0.0;
  for (int i = 0; i < m; ++i) {
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += U[i * n + k] * w[k] * V[j * n + k];
      err = std::fmax(err, std::fabs(s - A[i * n + j]));
      norm = std::fmax(norm, std::fabs(A[i * n + j]));
    }
  }
  return err / norm;
}

// max |X^T X - I| over the n columns of an r x n matrix.
double OrthonormalityError(const std::vector<double>& X, int r, int n) {
  double err = 0.0;
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      double s = 0.0;
      for (int i = 0; i < r; ++i) s += X[i * n + a] * X[i * n + b];
      err = std::fmax(err, std::fabs(s - (a == b ? 1.0 : 0.0)));
    }
  return err;
}

TEST(DecomposeSvd, DiagonalGivesDecreasingValues) {
  std::vector<double> a = {1, 0, 0, 0, 2, 0, 0, 0, 3};
  const std::vector<double> orig = a;
  std::vector<double> w(3), v(9);
  ASSERT_EQ(DecomposeSvd(a.data(), 3, 3, w.data(), v.data()), 1);
  EXPECT_DOUBLE_EQ(w[0], 3.0);
  EXPECT_DOUBLE_EQ(w[1], 2.0);
  EXPECT_DOUBLE_EQ(w[2], 1.0);
  EXPECT_LT(ReconstructionError(orig, a, w, v, 3, 3), 1e-15);
}

struct Shape {
  int m, n;
};

class DecomposeSvdRandom : public ::testing::TestWithParam<Shape> {};

TEST_P(DecomposeSvdRandom, ReproducesInput) {
  const Shape sh = GetParam();
  std::mt19937 rng(1234 + sh.m * 31 + sh.n);
  std::uniform_real_distribution<double> dist(-10.0, 10.0);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> a(sh.m * sh.n);
    for (double& e : a) e = dist(rng);
    const std::vector<double> orig = a;
    std::vector<double> w(sh.n), v(sh.n * sh.n);
    ASSERT_EQ(DecomposeSvd(a.data(), sh.m, sh.n, w.data(), v.data()), 1);
    EXPECT_LT(ReconstructionError(orig, a, w, v, sh.m, sh.n), 1e-12);
    EXPECT_LT(OrthonormalityError(a, sh.m, sh.n), 1e-12);
    EXPECT_LT(OrthonormalityError(v, sh.n, sh.n), 1e-12);
    for (int k = 0; k < sh.n; ++k) {
      EXPECT_GE(w[k], 0.0);
      if (k > 0) {
        EXPECT_GE(w[k - 1], w[k]);
      }
      // Sign rule: no column pair is mostly negative.
      int negatives = 0;
      for (int i = 0; i < sh.m; ++i) negatives += a[i * sh.n + k] < 0.0;
      for (int j = 0; j < sh.n; ++j) negatives += v[j * sh.n + k] < 0.0;
      EXPECT_LE(negatives, (sh.m + sh.n) / 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecomposeSvdRandom,
                         ::testing::Values(Shape{3, 3}, Shape{4, 3}, Shape{8, 8}, Shape{5, 1},
                                           Shape{12, 9}));

TEST(DecomposeSvd, RankDeficientHasZeroValueLast) {
  // Third row = first + second.
  std::vector<double> a = {1, 2, 3, 4, 5, 6, 5, 7, 9};
  const std::vector<double> orig = a;
  std::vector<double> w(3), v(9);
  ASSERT_EQ(DecomposeSvd(a.data(), 3, 3, w.data(), v.data()), 1);
  EXPECT_LT(w[2], 1e-12 * w[0]);
  EXPECT_LT(ReconstructionError(orig, a, w, v, 3, 3), 1e-13);
}

TEST(DecomposeSvd, EqualValuesAndZeroMatrix) {
  std::vector<double> a(16, 0.0), w(4, -1.0), v(16);
  ASSERT_EQ(DecomposeSvd(a.data(), 4, 4, w.data(), v.data()), 1);
  for (double x : w) EXPECT_EQ(x, 0.0);
  std::vector<double> id = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  ASSERT_EQ(DecomposeSvd(id.data(), 3, 3, w.data(), v.data()), 1);
  for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(w[k], 2.0);
  // Equal values are never moved past each other: columns keep their order.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(std::fabs(id[i * 3 + j]), i == j ? 1.0 : 0.0);
      EXPECT_EQ(std::fabs(v[i * 3 + j]), i == j ? 1.0 : 0.0);
    }
}

// Sign convention on exact cases: only a negative value negates its V
// column (a zero value keeps it), and no column pair is left mostly
// negative.
TEST(DecomposeSvd, SignConventionForZeroValues) {
  struct Case {
    const char* name;
    std::vector<double> a, u, w, v;  // 2 x 2
  };
  const Case cases[] = {
      {"[[1,0],[0,0]]", {1, 0, 0, 0}, {-1, 0, 0, 1}, {1, 0}, {-1, 0, 0, 1}},
      {"zero", {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 0}, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    std::vector<double> a = c.a, w(2), v(4);
    ASSERT_EQ(DecomposeSvd(a.data(), 2, 2, w.data(), v.data()), 1) << c.name;
    EXPECT_EQ(a, c.u) << c.name;
    EXPECT_EQ(w, c.w) << c.name;
    EXPECT_EQ(v, c.v) << c.name;
  }
}

// Non-finite input must end by the pass limit and never read outside the
// arrays; the sanitizer build checks the latter.
TEST(DecomposeSvd, NonFiniteInputTerminates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double cases[][9] = {
      {nan, 0, 0, 0, 1, 0, 0, 0, 1},
      {1, 2, 3, 4, nan, 6, 7, 8, 9},
      {inf, 0, 0, 0, 1, 0, 0, 0, 1},
      {1, 2, 3, 4, 5, 6, 7, 8, -inf},
      {nan, nan, nan, nan, nan, nan, nan, nan, nan},
      {inf, -inf, inf, 1, 2, 3, 4, 5, 6},
  };
  for (const auto& c : cases) {
    std::vector<double> a(c, c + 9), w(3), v(9);
    // Nothing converges, so the pass limit ends the call with 0.
    EXPECT_EQ(DecomposeSvd(a.data(), 3, 3, w.data(), v.data()), 0);
  }
}

}  // namespace
}  // namespace dmfoq
