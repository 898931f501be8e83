// Homography estimators, point normalisation and the rectifying product.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/geometry_fixtures.h"
#include "geometry/homography.h"

namespace dmfoq {
namespace {

using testing_geometry::DistanceUpToScale;
using testing_geometry::MaxAbsDiff;

// Checks four homography estimators against one known mapping, along with point normalisation and
// the rectifying matrix product. Image points are sent through the true homography to make exact
// matches, and a table of function pointers runs the same points through the four estimators. A
// homography has no scale of its own, so results are compared up to scale, after dividing by the
// last entry, or by where they send a probe point. Noise, doubled weights and a zero count are
// then added to that scheme.
const double kTrueH[9] = {1.2, 0.1, 30.0, -0.05, 0.9, -12.0, 2e-4, -1e-4, 1.0};

// p2 = H p1 for the given image points (w = 1), as n x 3 arrays.
void MakeCorrespondences(std::vector<double>& p1, std::vector<double>& p2, const double* xy, int n) {
  // Filling with 1.0 sets the weights; the loop then overwrites just x and y.
  p1.assign(3 * n, 1.0);
  p2.assign(3 * n, 1.0);
  for (int i = 0; i < n; ++i) {
    p1[3 * i] = xy[2 * i];
    p1[3 * i + 1] = xy[2 * i + 1];
    double q[3];
    testing_geometry::MulVec3(q, kTrueH, &p1[3 * i]);
    // The mapped weight is not 1 in general, so the division is needed to keep p2 at w = 1. For
    // (600, 35), q is (753.5, -10.5, 1.1165) and the stored point is about (674.9, -9.4).
    p2[3 * i] = q[0] / q[2];
    p2[3 * i + 1] = q[1] / q[2];
  }
}

using Estimator = void (*)(double*, const double*, const double*, int32_t);
// Pairs an estimator with the label printed on failure. The shared signature takes the output H,
// the source points, the target points and the count, with H mapping source to target.
struct EstimatorCase {
  const char* name;
  Estimator fn;
};
const EstimatorCase kEstimators[] = {
    {"svd", EstimateHomographySvd},
    {"svd normalised", EstimateHomographySvdNormalized},
    {"linear", EstimateHomographyLinear},
    {"linear normalised", EstimateHomographyLinearNormalized},
};

TEST(EstimateHomography, FourExactCorrespondences) {
  // The corners of a convex quadrilateral: no three lie on a line, so the four matches give eight
  // independent equations, just enough for a homography up to scale.
  const double xy[8] = {10, 20, 600, 35, 580, 410, 25, 390};
  std::vector<double> p1, p2;
  MakeCorrespondences(p1, p2, xy, 4);
  for (const EstimatorCase& e : kEstimators) {
    double H[9];
    e.fn(H, p1.data(), p2.data(), 4);
    EXPECT_LT(DistanceUpToScale(H, kTrueH, 9), 1e-9) << e.name;
  }
  // The linear form fixes H[2][2] = 1; the normalised forms come back with
  // another scale that the division restores.
  double lin[9], linN[9];
  EstimateHomographyLinear(lin, p1.data(), p2.data(), 4);
  EstimateHomographyLinearNormalized(linN, p1.data(), p2.data(), 4);
  EXPECT_EQ(lin[8], 1.0);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(linN[i] / linN[8], lin[i], 1e-9 * (1 + std::fabs(lin[i])));
  // The plain SVD form is the unit null vector.
  double svd[9], norm = 0.0;
  EstimateHomographySvd(svd, p1.data(), p2.data(), 4);
  // The sign of a null vector is arbitrary, so its length is checked rather than its entries.
  for (double v : svd) norm += v * v;
  EXPECT_NEAR(norm, 1.0, 1e-14);
}

TEST(EstimateHomography, ManyNoisyPointsStayClose) {
  std::mt19937 rng(21);
  std::uniform_real_distribution<double> pos(0.0, 1000.0), noise(-0.01, 0.01);
  std::vector<double> xy(2 * 40);
  for (double& v : xy) v = pos(rng);
  std::vector<double> p1, p2;
  MakeCorrespondences(p1, p2, xy.data(), 40);
  for (size_t i = 0; i < 40; ++i) {
    // The noise of at most 0.01 touches x and y of the targets; their weights must stay 1.
    p2[3 * i] += noise(rng);
    p2[3 * i + 1] += noise(rng);
  }
  for (const EstimatorCase& e : kEstimators) {
    double H[9];
    e.fn(H, p1.data(), p2.data(), 40);
    // Map a probe point and compare with the true mapping.
    const double probe[3] = {500, 500, 1};
    double a[3], b[3];
    testing_geometry::MulVec3(a, H, probe);
    testing_geometry::MulVec3(b, kTrueH, probe);
    // Comparing mapped positions avoids fixing a scale for H. The bound of 0.05 is five times the
    // largest noise on a coordinate, while 40 points give 80 equations for eight unknowns, which
    // averages the noise down.
    EXPECT_NEAR(a[0] / a[2], b[0] / b[2], 0.05) << e.name;
    EXPECT_NEAR(a[1] / a[2], b[1] / b[2], 0.05) << e.name;
  }
}

TEST(NormalizePoints2D, BoxExample) {
  // Mean (50, 20), box 200 x 100.
  const double in[12] = {-50, -30, 1, 150, -30, 1, 150, 70, 1, -50, 70, 1};
  double T[9], out[12];
  NormalizePoints2D(T, out, in, 4);
  // The scale is the reciprocal of the average box side, (200 + 100) / 2 = 150, and the shifts are
  // -50 / 150 = -1/3 and -20 / 150 = -2/15. The mean therefore lands on the origin.
  const double want[9] = {1.0 / 150, 0, -1.0 / 3, 0, 1.0 / 150, -2.0 / 15, 0, 0, 1};
  EXPECT_LT(MaxAbsDiff(T, want, 9), 1e-15);
  const double wantOut[12] = {-100.0 / 150, -50.0 / 150, 1, 100.0 / 150, -50.0 / 150, 1,
                              100.0 / 150, 50.0 / 150, 1, -100.0 / 150, 50.0 / 150, 1};
  EXPECT_LT(MaxAbsDiff(out, wantOut, 12), 1e-13);
}

TEST(NormalizePoints2D, WeightTwoIsDehomogenised) {
  const double w1[12] = {-50, -30, 1, 150, -30, 1, 150, 70, 1, -50, 70, 1};
  double w2[12];
  // Doubling the weight along with x and y leaves the point unchanged. A factor of 2 is exact in
  // binary floating point, which is why the comparisons below can demand equal bits.
  for (int i = 0; i < 12; ++i) w2[i] = 2.0 * w1[i];
  double T1[9], T2[9], o1[12], o2[12];
  NormalizePoints2D(T1, o1, w1, 4);
  NormalizePoints2D(T2, o2, w2, 4);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(T1[i], T2[i]);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(o1[i], o2[i]);

  // And the normalising estimators see the same points.
  std::vector<double> p1, p2;
  const double xy[8] = {10, 20, 600, 35, 580, 410, 25, 390};
  MakeCorrespondences(p1, p2, xy, 4);
  std::vector<double> q1 = p1;
  for (double& v : q1) v *= 2.0;
  double Ha[9], Hb[9];
  EstimateHomographyLinearNormalized(Ha, p1.data(), p2.data(), 4);
  EstimateHomographyLinearNormalized(Hb, q1.data(), p2.data(), 4);
  // The matrices are compared without removing scale, so a weight of 2 in the source points must
  // not even change the scale of the returned H.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(Ha[i], Hb[i], 1e-12 * (1 + std::fabs(Ha[i])));
}

TEST(ComposeRectifyingHomography, ProductOrder) {
  // No two of these four matrices commute, so swapping any neighbours in the product would change
  // the result.
  const double A[9] = {2, 0, 1, 0, 3, 0, 0, 0, 1};
  const double B[9] = {1, 2, 0, 0, 1, 0, 0, 0, 1};
  const double C[9] = {1, 0, 0, 0.5, 1, 0, 0, 0, 2};
  const double D[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  double H[9], I[9] = {};
  ComposeRectifyingHomography(H, I, A, B, C, D);
  double Ai[9], Ci[9], t[9], want[9];
  testing_geometry::Inverse3(Ai, A);
  testing_geometry::Inverse3(Ci, C);
  testing_geometry::Mul3(t, B, D);
  // The expected value is B D inverse(C) inverse(A). Here t is both the output and the first
  // operand, so this step relies on Mul3 accepting shared storage.
  testing_geometry::Mul3(t, t, Ci);
  testing_geometry::Mul3(want, t, Ai);
  EXPECT_LT(MaxAbsDiff(H, want, 9), 1e-14);
  // The second output must be an exact identity; indices 0, 4 and 8 are its diagonal.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(I[i], i % 4 == 0 ? 1.0 : 0.0);
}

TEST(EstimateHomography, UnusableCountGivesZeros) {
  const double p[3] = {1, 2, 1};
  for (const EstimatorCase& e : kEstimators) {
    double H[9];
    // The nonzero fill shows that a count of 0 actively writes nine zeros instead of returning
    // early with H untouched.
    for (double& v : H) v = 5.0;
    e.fn(H, p, p, 0);
    for (double v : H) EXPECT_EQ(v, 0.0) << e.name;
  }
}

}  // namespace
}  // namespace dmfoq
