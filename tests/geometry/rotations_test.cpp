// Rotation builders, angle extraction and camera-matrix rescaling.
#include <gtest/gtest.h>

#include <cmath>

#include "common/geometry_fixtures.h"
#include "geometry/camera_rescale.h"
#include "geometry/rotations.h"

namespace dmfoq {
namespace {

using testing_geometry::MaxAbsDiff;

TEST(BuildEulerRotation, QuarterTurnsAreExact) {
  struct Case {
    double ang[3];
    double R[9];
  };
  const Case cases[] = {
      {{0, 0, 90}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
      {{90, 0, 0}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
      {{0, 90, 0}, {0, 0, 1, 0, 1, 0, -1, 0, 0}},
      {{0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    double R[9], Rb[9];
    BuildEulerRotation(R, c.ang);
    BuildEulerRotationBuffered(Rb, c.ang);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(R[i], c.R[i]) << c.ang[0] << "," << c.ang[1] << "," << c.ang[2] << " entry " << i;
      EXPECT_EQ(Rb[i], R[i]);
    }
  }
}

TEST(BuildEulerRotation, MatchesRzRyRx) {
  const double ang[3] = {12.5, -33.0, 71.25};
  double R[9], want[9];
  BuildEulerRotation(R, ang);
  testing_geometry::RotationZYX(want, ang[0] * kDegToRad, ang[1] * kDegToRad, ang[2] * kDegToRad);
  EXPECT_LT(MaxAbsDiff(R, want, 9), 1e-15);
}

TEST(ExtractEulerAngles, RoundTripsForPitchBelow90) {
  const double cases[][3] = {
      {0, 0, 0}, {10, 20, 30}, {-170, 89.5, 45}, {179, -89.5, -179}, {0.001, -45, 120}, {-90, 60, -90},
  };
  for (const auto& a : cases) {
    double R[9], back[3], safe[3];
    BuildEulerRotation(R, a);
    ExtractEulerAngles(back, R);
    ExtractEulerAnglesSafe(safe, R);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(back[i], a[i], 1e-9) << a[0] << "," << a[1] << "," << a[2];
      EXPECT_EQ(safe[i], back[i]);
    }
    // The safe form may write over its own input.
    ExtractEulerAnglesSafe(R, R);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(R[i], back[i]);
  }
}

TEST(BuildAxisAngleRotation, UnitAxisRotatesAndAxisIsNotNormalised) {
  const double z[3] = {0, 0, 1};
  double R[9];
  BuildAxisAngleRotation(R, z, 90.0);
  const double want[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  EXPECT_LT(MaxAbsDiff(R, want, 9), 1e-15);

  // Axis (0, 0, 2): R22 = c + 4 (1 - c), not 1; the result is no rotation.
  const double z2[3] = {0, 0, 2};
  BuildAxisAngleRotation(R, z2, 90.0);
  const double c = std::cos(90.0 * kDegToRad), s = std::sin(90.0 * kDegToRad);
  EXPECT_DOUBLE_EQ(R[8], c + 4.0 * (1.0 - c));
  EXPECT_DOUBLE_EQ(R[1], -2.0 * s);
  EXPECT_DOUBLE_EQ(R[3], 2.0 * s);

  // General axis: same as the Euler builder for a rotation about x.
  const double x[3] = {1, 0, 0}, ang[3] = {37, 0, 0};
  double Re[9];
  BuildAxisAngleRotation(R, x, 37.0);
  BuildEulerRotation(Re, ang);
  EXPECT_LT(MaxAbsDiff(R, Re, 9), 1e-15);

  // The safe form gives the same bits and may overwrite its axis.
  double buf[9] = {0.3, -0.4, std::sqrt(0.75), 0, 0, 0, 0, 0, 0};
  double ref[9];
  BuildAxisAngleRotation(ref, buf, -123.0);
  BuildAxisAngleRotationSafe(buf, buf, -123.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(buf[i], ref[i]);
}

TEST(CameraRescale, ScalesRowsAndIntrinsics) {
  double P[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  ScaleProjectionRows(P, 0.5f, 2.0f);
  const double wantP[12] = {0.5, 1, 1.5, 2, 10, 12, 14, 16, 9, 10, 11, 12};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(P[i], wantP[i]);

  double M[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ScaleMatrixRows3(M, 0.1f, 3.0f);
  // The f32 factor is widened, not rounded to a decimal double.
  EXPECT_EQ(M[0], static_cast<double>(0.1f));
  EXPECT_EQ(M[4], 15.0);
  EXPECT_EQ(M[8], 9.0);

  // Principal point scaled, focal lengths kept, skew times sx / sy.
  double K[9] = {1400, 3, 960, 0, 1390, 540, 0, 0, 1};
  RescaleIntrinsics(K, 0.5f, 0.25f);
  const double wantK[9] = {1400, 6, 480, 0, 1390, 135, 0, 0, 1};
  EXPECT_LT(MaxAbsDiff(K, wantK, 9), 1e-9);

  double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 0};
  RescaleIntrinsics(singular, 2.0f, 2.0f);
  for (double e : singular) EXPECT_EQ(e, 0.0);
}

}  // namespace
}  // namespace dmfoq
