// The LINPACK-style SVD on row arrays and its flat wrapper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "geometry/svd_rows.h"

namespace dmfoq {
namespace {

struct Shape {
  int m, n;
};

class DecomposeSvdFlatShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(DecomposeSvdFlatShapes, ReproducesRandomMatrices) {
  const Shape sh = GetParam();
  const int k = std::min(sh.m, sh.n);
  std::mt19937 rng(99 + sh.m * 17 + sh.n);
  std::uniform_real_distribution<double> dist(-10.0, 10.0);
  for (int trial = 0; trial < 20; ++trial) {
    std::vector<double> A(sh.m * sh.n);
    for (double& e : A) e = dist(rng);
    // Guard cells after each output catch writes past the documented shapes.
    const double guard = -12345.0;
    std::vector<double> U(sh.m * k + 1, guard), s(k + 1, guard), V(sh.n * sh.n + 1, guard);
    DecomposeSvdFlat(A.data(), sh.m, sh.n, U.data(), s.data(), V.data());
    EXPECT_EQ(U.back(), guard);
    EXPECT_EQ(s.back(), guard);
    EXPECT_EQ(V.back(), guard);
    double err = 0.0, norm = 0.0;
    for (int i = 0; i < sh.m; ++i)
      for (int j = 0; j < sh.n; ++j) {
        double sum = 0.0;
        for (int c = 0; c < k; ++c) sum += U[i * k + c] * s[c] * V[j * sh.n + c];
        err = std::fmax(err, std::fabs(sum - A[i * sh.n + j]));
        norm = std::fmax(norm, std::fabs(A[i * sh.n + j]));
      }
    EXPECT_LT(err / norm, 1e-12);
    for (int c = 0; c < k; ++c) {
      EXPECT_GE(s[c], 0.0);
      if (c > 0) {
        EXPECT_GE(s[c - 1], s[c]);
      }
    }
    // V is orthogonal (all n columns).
    for (int a = 0; a < sh.n; ++a)
      for (int b = 0; b < sh.n; ++b) {
        double dot = 0.0;
        for (int i = 0; i < sh.n; ++i) dot += V[i * sh.n + a] * V[i * sh.n + b];
        EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DecomposeSvdFlatShapes,
                         ::testing::Values(Shape{3, 2}, Shape{5, 3}, Shape{8, 8}, Shape{1, 1},
                                           Shape{2, 3}, Shape{3, 6}));

TEST(DecomposeSvdFlat, KnownValuesAndSigns) {
  // diag(-2, 5) stored in a 3 x 2 matrix: values 5, 2; the negative one is
  // made positive by negating V's column.
  const double A[6] = {-2, 0, 0, 5, 0, 0};
  double U[6], s[2], V[4];
  DecomposeSvdFlat(A, 3, 2, U, s, V);
  EXPECT_DOUBLE_EQ(s[0], 5.0);
  EXPECT_DOUBLE_EQ(s[1], 2.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j) {
      double sum = 0.0;
      for (int c = 0; c < 2; ++c) sum += U[i * 2 + c] * s[c] * V[j * 2 + c];
      EXPECT_NEAR(sum, A[i * 2 + j], 1e-15);
    }
  const double Z[4] = {0, 0, 0, 0};
  DecomposeSvdFlat(Z, 2, 2, U, s, V);
  EXPECT_EQ(s[0], 0.0);
  EXPECT_EQ(s[1], 0.0);
}

// Sign convention, pinned on matrices whose decomposition is exact: the
// reduction leaves every column of U and V a signed unit vector (or, for
// the 1 x 3 case, one exact rotation by (3/5, -4/5)). A value that converges
// negative is made positive together with its column of V; a value that
// converges to zero keeps its column as built and is stored as +0.
TEST(DecomposeSvdFlat, SignConventionForZeroAndNegativeValues) {
  constexpr double c = 3.0 / 5.0, d = 4.0 / 5.0;
  struct Case {
    const char* name;
    int m, n;
    std::vector<double> a, u, s, v;  // u: m x min(m, n); v: n x n
  };
  const Case cases[] = {
      {"[[1,0],[0,0]]", 2, 2, {1, 0, 0, 0}, {-1, 0, 0, 1}, {1, 0}, {-1, 0, 0, 1}},
      {"zero 2x2", 2, 2, {0, 0, 0, 0}, {1, 0, 0, 1}, {0, 0}, {1, 0, 0, 1}},
      {"diag(-2, 0)", 2, 2, {-2, 0, 0, 0}, {-1, 0, 0, 1}, {2, 0}, {1, 0, 0, 1}},
      // Both values converge negative, then the sort swaps the columns.
      {"diag(3, -4)", 2, 2, {3, 0, 0, -4}, {0, -1, 1, 0}, {4, 3}, {0, -1, -1, 0}},
      {"diag(1, -1, 0)", 3, 3, {1, 0, 0, 0, -1, 0, 0, 0, 0}, {-1, 0, 0, 0, -1, 0, 0, 0, 1},
       {1, 1, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"tall, zero first column", 3, 2, {0, 0, 0, 5, 0, 0}, {0, 1, -1, 0, 0, 0}, {5, 0},
       {0, 1, -1, 0}},
      {"wide, one value", 2, 3, {-2, 0, 0, 0, 0, 0}, {-1, 0, 0, 1}, {2, 0},
       {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"zero 1x3", 1, 3, {0, 0, 0}, {1}, {0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      // A zero value beside a rotation of the superdiagonal away.
      {"1x3 (3, 0, -4)", 1, 3, {3, 0, -4}, {1}, {5}, {c, d, 0, 0, 0, 1, -d, c, 0}},
      {"1x1 negative", 1, 1, {-3}, {1}, {3}, {-1}},
      {"1x1 zero", 1, 1, {0}, {1}, {0}, {1}},
  };
  for (const Case& t : cases) {
    const size_t k = t.s.size();
    std::vector<double> U(t.m * k, 99.0), s(k, 99.0), V(t.n * t.n, 99.0);
    DecomposeSvdFlat(t.a.data(), t.m, t.n, U.data(), s.data(), V.data());
    EXPECT_EQ(s, t.s) << t.name;
    EXPECT_EQ(U, t.u) << t.name;
    EXPECT_EQ(V, t.v) << t.name;
    for (double value : s) EXPECT_FALSE(std::signbit(value)) << t.name;
  }
}

TEST(DecomposeSvdRows, WorksOnCallerRowArrays) {
  // Rows kept in separate allocations, as a caller of the row form may do.
  std::vector<std::vector<double>> a = {{4, 0}, {3, -5}}, u(2, std::vector<double>(2, 9.0)),
                                   v(2, std::vector<double>(2, 9.0));
  double* ar[2] = {a[0].data(), a[1].data()};
  double* ur[2] = {u[0].data(), u[1].data()};
  double* vr[2] = {v[0].data(), v[1].data()};
  double s[2];
  DecomposeSvdRows(ar, 2, 2, ur, s, vr);
  // Singular values of [[4, 0], [3, -5]]: sqrt(40 +- sqrt(1600 - 400)).
  EXPECT_NEAR(s[0], std::sqrt(25 + std::sqrt(625 - 400.0)), 1e-13);
  EXPECT_NEAR(s[1], std::sqrt(25 - std::sqrt(625 - 400.0)), 1e-13);
}

// Matrices that need the most sweeps among finite input (graded rows, a
// huge dynamic range, Hilbert, repeated and zero values): the sweep bound
// must never cut them short, so every value comes back finite and
// U s V^T is the input.
TEST(DecomposeSvdRows, HardFiniteInputConvergesFully) {
  std::mt19937 rng(5106);
  struct Case {
    const char* name;
    int m, n;
    double (*entry)(int i, int j, std::mt19937& rng);
  };
  const Case cases[] = {
      {"graded rows", 12, 12,
       [](int i, int, std::mt19937& r) {
         return std::pow(10.0, -20.0 * i) * (1.0 + (r() % 100) / 50.0);
       }},
      {"dynamic range 1e+-300", 10, 7,
       [](int, int, std::mt19937& r) {
         std::uniform_real_distribution<double> e(-300.0, 300.0), u(-1.0, 1.0);
         return u(r) * std::pow(10.0, e(r));
       }},
      {"Hilbert", 40, 40, [](int i, int j, std::mt19937&) { return 1.0 / (i + j + 1); }},
      {"repeated values", 9, 9, [](int i, int j, std::mt19937&) { return i == j ? 3.0 : 0.0; }},
      {"rank one, wide", 4, 11, [](int i, int j, std::mt19937&) { return (i + 1.0) * (j - 5.0); }},
      {"bidiagonal ones", 30, 30,
       [](int i, int j, std::mt19937&) { return (j == i || j == i + 1) ? 1.0 : 0.0; }},
  };
  for (const Case& c : cases) {
    const int k = std::min(c.m, c.n);
    std::vector<double> A(c.m * c.n);
    for (int i = 0; i < c.m; ++i)
      for (int j = 0; j < c.n; ++j) A[i * c.n + j] = c.entry(i, j, rng);
    std::vector<double> U(c.m * k), s(k), V(c.n * c.n);
    DecomposeSvdFlat(A.data(), c.m, c.n, U.data(), s.data(), V.data());
    double err = 0.0, norm = 0.0;
    for (int i = 0; i < c.m; ++i)
      for (int j = 0; j < c.n; ++j) {
        double sum = 0.0;
        for (int q = 0; q < k; ++q) sum += U[i * k + q] * s[q] * V[j * c.n + q];
        err = std::fmax(err, std::fabs(sum - A[i * c.n + j]));
        norm = std::fmax(norm, std::fabs(A[i * c.n + j]));
      }
    for (int q = 0; q < k; ++q) {
      ASSERT_TRUE(std::isfinite(s[q])) << c.name << " value " << q;
      EXPECT_GE(s[q], 0.0) << c.name;
      if (q > 0) {
        EXPECT_GE(s[q - 1], s[q]) << c.name;
      }
    }
    EXPECT_LE(err, 1e-12 * norm) << c.name;
  }
}

// Non-finite input never meets the convergence test; the sweep bound must
// end the call, and the values that did not converge come back as NaN.
TEST(DecomposeSvdRows, NonFiniteInputTerminates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int m, n;
    std::vector<double> a;
  };
  const Case cases[] = {
      {3, 3, {nan, 0, 0, 0, 1, 0, 0, 0, 1}},
      {3, 3, {1, 2, 3, 4, nan, 6, 7, 8, 9}},
      {3, 2, {inf, 1, 2, 3, 4, 5}},
      {2, 3, {1, -inf, 2, 3, nan, 5}},
      {4, 4, std::vector<double>(16, nan)},
      // Wide matrices with infinity in the last row: the sweeps reach the
      // extra bidiagonal column, which U does not have.
      {2, 3, {1, 2, 3, 4, 5, inf}},
      {2, 4, {1, 2, 3, 4, 5, 6, 7, -inf}},
  };
  for (const Case& c : cases) {
    const int k = std::min(c.m, c.n);
    // Guard cells after each output catch writes past the documented shapes.
    const double guard = -12345.0;
    std::vector<double> U(c.m * k + 1, guard), s(k + 1, guard), V(c.n * c.n + 1, guard);
    DecomposeSvdFlat(c.a.data(), c.m, c.n, U.data(), s.data(), V.data());
    EXPECT_EQ(U.back(), guard);
    EXPECT_EQ(s.back(), guard);
    EXPECT_EQ(V.back(), guard);
    bool anyNan = false;
    for (int q = 0; q < k; ++q) anyNan = anyNan || std::isnan(s[q]);
    EXPECT_TRUE(anyNan) << c.m << "x" << c.n;
  }
}

}  // namespace
}  // namespace dmfoq
