// Projection-matrix decomposition and the stereo baseline.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/dense_matrix.h"
#include "geometry/stereo_baseline.h"

namespace dmfoq {
namespace {

// P = K [R | t] with a plausible phone camera.
void MakeProjection(double P[12], const double K[9], const double R[9], const double t[3]) {
  double Rt[12];
  // Rt is a row-major 3 x 4 matrix, so the rotation fills columns 0 to 2 and t lands at indices 3,
  // 7 and 11.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) Rt[i * 4 + j] = R[i * 3 + j];
    Rt[i * 4 + 3] = t[i];
  }
  MultiplyMatrices(P, K, Rt, 3, 3, 3, 4);
}

// Builds R = Rz * Ry in row-major order with angles in radians; a column vector is therefore
// turned about Y first, then about Z.
void RotationZY(double R[9], double az, double ay) {
  const double cz = std::cos(az), sz = std::sin(az), cy = std::cos(ay), sy = std::sin(ay);
  const double Rz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
  const double Ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
  MultiplyMatrices(R, Rz, Ry, 3, 3, 3, 3);
}

TEST(DecomposeProjectionMatrix, IdentityCamera) {
  const double P[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  double K[9], R[9], t[3], s;
  DecomposeProjectionMatrix(K, R, t, &s, P);
  EXPECT_EQ(s, 1.0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(K[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15);
    EXPECT_NEAR(R[i], i % 4 == 0 ? 1.0 : 0.0, 1e-15);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t[i], 0.0);
}

TEST(DecomposeProjectionMatrix, RecoversFactorsAtAnyScale) {
  const double K0[9] = {1400, 2.5, 960, 0, 1390, 540, 0, 0, 1};
  double R0[9];
  RotationZY(R0, 0.03, -0.02);
  const double t0[3] = {-20.5, 0.3, 1.2};
  double P0[12];
  MakeProjection(P0, K0, R0, t0);
  for (double c : {1.0, 3.5, 1e-3, -1.0, -250.0}) {
    double P[12];
    for (int i = 0; i < 12; ++i) P[i] = c * P0[i];
    double K[9], R[9], t[3], s;
    DecomposeProjectionMatrix(K, R, t, &s, P);
    // The returned scale is the reciprocal of the factor's magnitude, without its sign: c = -250
    // must give s = 0.004.
    EXPECT_NEAR(s * std::fabs(c), 1.0, 1e-12) << c;
    // K comes back the same for either sign of c, so a negative factor has to show up in R and t.
    // For c < 0 both are negated, and R then has determinant -1.
    const double sign = c > 0 ? 1.0 : -1.0;
    for (int i = 0; i < 9; ++i) {
      // The bound is relative to the focal length: 1e-9 * 1400 allows an error of 1.4e-6 in each
      // entry of K.
      EXPECT_NEAR(K[i], K0[i], 1e-9 * 1400) << c << " K" << i;
      EXPECT_NEAR(R[i], sign * R0[i], 1e-12) << c << " R" << i;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], sign * t0[i], 1e-10) << c << " t" << i;
  }
}

TEST(ComputeBaselineFromProjections, KnownPairs) {
  const double PA[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const double PB[12] = {1, 0, 0, -20, 0, 1, 0, 0, 0, 0, 1, 0};
  double b = -1;
  ComputeBaselineFromProjections(&b, PA, PB);
  EXPECT_NEAR(b, 20.0, 1e-12);
  // Exact equality works because the cast to float absorbs a double error near 1e-12.
  EXPECT_EQ(static_cast<float>(b) * 10.0f, 200.0f);

  // Realistic pair: camera B rotated and 12.3 units to the side, both scaled
  // by different signs; the centres stay where they are.
  const double K[9] = {1500, 0, 1000, 0, 1500, 750, 0, 0, 1};
  double RA[9], RB[9];
  RotationZY(RA, 0.0, 0.0);
  RotationZY(RB, 0.01, 0.05);
  const double CA[3] = {0, 0, 0}, CB[3] = {12.3, -0.4, 0.2};
  double tA[3], tB[3];
  for (int i = 0; i < 3; ++i) {
    // A centre C must map to zero, R * C + t = 0, which gives t = -R * C.
    tA[i] = -(RA[i * 3] * CA[0] + RA[i * 3 + 1] * CA[1] + RA[i * 3 + 2] * CA[2]);
    tB[i] = -(RB[i * 3] * CB[0] + RB[i * 3 + 1] * CB[1] + RB[i * 3 + 2] * CB[2]);
  }
  double P1[12], P2[12];
  MakeProjection(P1, K, RA, tA);
  MakeProjection(P2, K, RB, tB);
  const double want = std::sqrt(12.3 * 12.3 + 0.4 * 0.4 + 0.2 * 0.2);
  for (double c : {1.0, -1.0, 0.02}) {
    double Q[12];
    // Scaling a projection matrix leaves its centre in place: a negative c flips both R and t, and
    // the signs cancel in -R^T * t.
    for (int i = 0; i < 12; ++i) Q[i] = c * P2[i];
    ComputeBaselineFromProjections(&b, P1, Q);
    EXPECT_NEAR(b, want, 1e-9) << c;
  }
}

// A degenerate calibration gives 0 or NaN (kept as computed) and must return.
TEST(ComputeBaselineFromProjections, DegenerateInputReturns) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double zero[12] = {};
  // The first two rows are equal, so the left 3 x 3 block has rank 2 and no inverse.
  const double rank2[12] = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  const double withNan[12] = {1, 0, 0, nan, 0, nan, 0, 0, 0, 0, 1, 0};
  const double withInf[12] = {inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, inf};
  const double id[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  for (const double* P : {zero, rank2, withNan, withInf}) {
    // The start value -1 fails both accepted outcomes, so the first call has to write a result.
    double b = -1;
    ComputeBaselineFromProjections(&b, P, id);
    EXPECT_TRUE(std::isnan(b) || b >= 0.0);
    ComputeBaselineFromProjections(&b, P, P);
    EXPECT_TRUE(std::isnan(b) || b >= 0.0);
  }
}

}  // namespace
}  // namespace dmfoq
