// Camera resection from exact world-image correspondences.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "common/geometry_fixtures.h"
#include "geometry/dense_matrix.h"
#include "geometry/resection.h"

namespace dmfoq {
namespace {

// P = K [R | t], divided so that P[2][3] = 1.
void KnownCamera(double P[12]) {
  // The skew of 1.5 and the unequal focal lengths keep the estimators from passing on a simplified
  // camera model.
  const double K[9] = {1450, 1.5, 980, 0, 1440, 530, 0, 0, 1};
  double R[9];
  testing_geometry::RotationZYX(R, 0.05, -0.1, 0.02);
  const double t[3] = {-30, 12, 800};
  double Rt[12];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) Rt[i * 4 + j] = R[i * 3 + j];
    Rt[i * 4 + 3] = t[i];
  }
  MultiplyMatrices(P, K, Rt, 3, 3, 3, 4);
  // The last row of K is (0, 0, 1), so this entry is the z translation, 800, and the division is
  // well defined.
  const double last = P[11];
  for (int i = 0; i < 12; ++i) P[i] /= last;
}

using Estimator = void (*)(double*, const double*, const double*, int32_t);

TEST(EstimateProjectionMatrix, RecoversKnownCamera) {
  double Ptrue[12];
  KnownCamera(Ptrue);
  struct Case {
    const char* name;
    Estimator fn;
    int n;
    double weight;  // homogeneous weight of the world points
  };
  // A camera matrix has 11 unknowns once its scale is fixed, and a point gives two equations, so 8
  // points give 16.
  const Case cases[] = {
      {"linear, 8 points", EstimateProjectionMatrixLinear, 8, 1.0},
      {"svd, 8 points", EstimateProjectionMatrixSvd, 8, 1.0},
      {"linear, 30 points", EstimateProjectionMatrixLinear, 30, 1.0},
      {"svd, 30 points, W = 2", EstimateProjectionMatrixSvd, 30, 2.0},
  };
  for (const Case& c : cases) {
    // Seeding with the point count gives both estimators the same 8 points, and the two 30-point
    // cases the same positions despite their different weights.
    std::mt19937 rng(c.n);
    std::uniform_real_distribution<double> dist(-200.0, 200.0);
    std::vector<double> world(4 * c.n), img(3 * c.n);
    for (int i = 0; i < c.n; ++i) {
      double* X = &world[4 * i];
      // The coordinates are multiplied by the weight stored in X[3], so W = 2 describes the same
      // point in space. An estimator that assumed W = 1 would fail that case.
      for (int k = 0; k < 3; ++k) X[k] = dist(rng) * c.weight;
      X[3] = c.weight;
      double x[3];
      MultiplyMatrices(x, Ptrue, X, 3, 4, 4, 1);
      // The divisor cannot reach zero: the points lie within about 346 units of the origin, while
      // the camera's z translation is 800.
      img[3 * i] = x[0] / x[2];
      img[3 * i + 1] = x[1] / x[2];
      img[3 * i + 2] = 1.0;
    }
    double P[12];
    c.fn(P, img.data(), world.data(), c.n);
    // The estimators return P scaled to a last entry of exactly 1, like KnownCamera, so entries
    // can be compared directly.
    EXPECT_EQ(P[11], 1.0) << c.name;
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(P[i], Ptrue[i], 1e-8 * (1.0 + std::fabs(Ptrue[i]))) << c.name << " entry " << i;
  }
}

TEST(EstimateProjectionMatrix, UnusableCountGivesZeros) {
  const double img[3] = {1, 2, 1}, world[4] = {1, 2, 3, 1};
  for (Estimator fn : {EstimateProjectionMatrixLinear, EstimateProjectionMatrixSvd}) {
    double P[12];
    for (double& v : P) v = 5.0;
    // A negative count must be handled like an empty one: the preset 5s are replaced by zeros.
    fn(P, img, world, -3);
    for (double v : P) EXPECT_EQ(v, 0.0);
  }
}

}  // namespace
}  // namespace dmfoq
