// Rectifying homographies, relative pose, fundamental matrix, Sampson error
// and the baseline of two poses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "common/geometry_fixtures.h"
#include "geometry/epipolar.h"
#include "geometry/rectification.h"

namespace dmfoq {
namespace {

using testing_geometry::DistanceUpToScale;
using testing_geometry::MaxAbsDiff;
using testing_geometry::Mul3;
using testing_geometry::MulVec3;

// Checks the rectifying homographies together with the relative pose, fundamental matrix, Sampson
// error and baseline routines they are used with. A synthetic camera pair supplies intrinsics and
// poses, and can project world points into either image. For rotated pairs, the homographies are
// judged twice: by the error routine, and independently by sending projected points through them
// and comparing rows. The remaining tests compare the routines with closed-form values.
const double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// For points with weight 1, the form p1^T F p2 reduces to y2 - y1, so it vanishes exactly when
// both points lie on the same row.
const double kRectifiedF[9] = {0, 0, 0, 0, 0, -1, 0, 1, 0};

// A phone-like pair: B is 12 units to the side of A, slightly turned.
struct Pair {
  double K1[9] = {1450, 0, 640, 0, 1440, 360, 0, 0, 1};
  double K2[9] = {1400, 0.5, 652, 0, 1405, 349, 0, 0, 1};
  double RA[9], RB[9], tA[3], tB[3];
  // Poses follow X_cam = R X + t, so a camera centred at c needs t = -R c. The loop at the end
  // does the negation after both centres have been rotated. A keeps a small fixed rotation, while
  // B takes the angles passed in.
  Pair(double ax, double ay, double az) {
    testing_geometry::RotationZYX(RA, 0.01, -0.02, 0.005);
    testing_geometry::RotationZYX(RB, ax, ay, az);
    const double cA[3] = {0, 0, 0}, cB[3] = {12.0, 0.3, -0.2};
    MulVec3(tA, RA, cA);
    MulVec3(tB, RB, cB);
    for (int i = 0; i < 3; ++i) {
      tA[i] = -tA[i];
      tB[i] = -tB[i];
    }
  }
  // Image point of world point X in camera A (K1) or B (K2).
  void Project(double x[3], const double X[3], bool cameraA) const {
    double c[3];
    MulVec3(c, cameraA ? RA : RB, X);
    for (int i = 0; i < 3; ++i) c[i] += cameraA ? tA[i] : tB[i];
    MulVec3(x, cameraA ? K1 : K2, c);
    // Both divisions have to come before x[2] is overwritten with 1.
    x[0] /= x[2];
    x[1] /= x[2];
    x[2] = 1.0;
  }
};

TEST(ComputeRectifyingHomographies, AlreadyRectifiedPair) {
  const double K1[9] = {1450, 0, 640, 0, 1440, 360, 0, 0, 1};
  const double K2[9] = {1400, 0, 652, 0, 1405, 349, 0, 0, 1};
  // The motion is purely along x and the rotation is the identity, so the epipolar lines are
  // already rows. What remains is to bring A into the intrinsics of B: H1 is K2 inverse(K1), which
  // for example moves row 360 to row 349, and H2 stays exactly the identity.
  const double t[3] = {-50, 0, 0};
  double H1[9], H2[9];
  ComputeRectifyingHomographies(H1, H2, K1, K2, kIdentity, t);
  double K1inv[9], want[9];
  testing_geometry::Inverse3(K1inv, K1);
  Mul3(want, K2, K1inv);
  EXPECT_LT(MaxAbsDiff(H1, want, 9), 1e-12);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(H2[i], kIdentity[i]);
}

TEST(ComputeRectifyingHomographies, RotatedPairBecomesRectified) {
  const Pair cases[] = {Pair(0.03, 0.04, -0.01), Pair(-0.05, 0.1, 0.02), Pair(0.2, -0.15, 0.1)};
  for (const Pair& p : cases) {
    double H1[9], H2[9];
    ComputeRectifyingHomographiesFromPoses(H1, H2, p.K1, p.K2, p.RA, p.RB, p.tA, p.tB);
    double Frect[9];
    const double err = EvaluateRectificationError(Frect, p.K1, p.K2, p.RA, p.RB, p.tA, p.tB, H1, H2, 1280);
    EXPECT_LT(err, 1e-9);
    EXPECT_LT(DistanceUpToScale(Frect, kRectifiedF, 9), 1e-9);
    // Matching points land on the same row after rectification.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> lateral(-300, 300), depth(200, 3000);
    for (int k = 0; k < 10; ++k) {
      const double X[3] = {lateral(rng), lateral(rng), depth(rng)};
      double a[3], b[3], ra[3], rb[3];
      p.Project(a, X, true);
      p.Project(b, X, false);
      // H1 belongs to the image of camera A and H2 to that of camera B; exchanging them would
      // break the row match.
      MulVec3(ra, H1, a);
      MulVec3(rb, H2, b);
      // The homographies do not keep the weight at 1, so the rows have to be divided out before
      // they are compared.
      EXPECT_NEAR(ra[1] / ra[2], rb[1] / rb[2], 1e-7);
    }
  }
}

TEST(EvaluateRectificationError, GridAndBorderColumn) {
  // Identity cameras and homographies with t = (1, 0, tz): F = [t]x, and a
  // forward component tilts the epipolar lines.
  struct Case {
    double tz;
    double width;
  };
  // The fractional width shows the rounding: floor(1280.9 - 1) is 1279, the same last column as
  // for a width of 1280.
  const Case cases[] = {{0.0, 1280}, {0.01, 1280}, {-0.02, 1280.9}, {0.005, 641}};
  for (const Case& c : cases) {
    const double tA[3] = {1, 0, c.tz}, tB[3] = {0, 0, 0};
    double Frect[9];
    const double err = EvaluateRectificationError(Frect, kIdentity, kIdentity, kIdentity, kIdentity, tA,
                                                  tB, kIdentity, kIdentity, c.width);
    const double F[9] = {0, -c.tz, 0, c.tz, 0, -1, 0, 1, 0};
    EXPECT_LT(MaxAbsDiff(Frect, F, 9), 1e-15);
    const double W = std::floor(c.width - 1);
    double sum = 0.0;
    // The 16 sample positions are fixed and do not follow the width, so the 641 case still samples
    // x = 1160 and 1240. They also keep clear of tz * x = 1, where l1 would be zero: x = 100 for
    // tz = 0.01 and x = 200 for tz = 0.005.
    for (double y : {40.0, 120.0, 600.0, 680.0})
      for (double x : {40.0, 120.0, 1160.0, 1240.0}) {
        const double l0 = -c.tz * y, l1 = c.tz * x - 1, l2 = y;
        // The line l = F (x, y, 1) is evaluated at column 0 and at column W, and each height is
        // compared with y. For tz = 0.01 at (40, 40) the line is (-0.4, -0.6, 40); it meets column
        // 0 at 66.7, a deviation of 26.7. With tz = 0 it is (0, -1, y), level at y, so both
        // deviations vanish.
        sum += std::fabs(-l2 / l1 - y) + std::fabs((-l2 - l0 * W) / l1 - y);
      }
    EXPECT_NEAR(err, sum / 16, 1e-9 * (1 + sum)) << c.tz << " " << c.width;
    if (c.tz == 0.0) {
      EXPECT_EQ(err, 0.0);
    } else {
      EXPECT_GT(err, 0.1);
    }
  }
}

TEST(EvaluateRectificationError, NonFiniteWidthStaysDefined) {
  const double tA[3] = {1, 0, 0.01}, tB[3] = {0, 0, 0};
  double Frect[9];
  for (double width : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e30}) {
    const double err = EvaluateRectificationError(Frect, kIdentity, kIdentity, kIdentity, kIdentity, tA,
                                                  tB, kIdentity, kIdentity, width);
    (void)err;  // any value; the call must not invoke an undefined conversion
  }
}

TEST(ComputeFundamentalMatrix, EpipolarConstraintHolds) {
  const Pair p(0.04, -0.03, 0.02);
  double F[9];
  ComputeFundamentalMatrix(F, p.K1, p.K2, p.RA, p.RB, p.tA, p.tB);
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> lateral(-300, 300), depth(200, 3000);
  for (int k = 0; k < 10; ++k) {
    const double X[3] = {lateral(rng), lateral(rng), depth(rng)};
    double a[3], b[3], Fb[3];
    p.Project(a, X, true);
    p.Project(b, X, false);
    // F maps a point of B to its epipolar line in A, so the constraint reads a^T F b with the
    // point of A on the left. Dividing the residual by the length of the first two line components
    // turns it into a distance in pixels.
    MulVec3(Fb, F, b);
    const double r = a[0] * Fb[0] + a[1] * Fb[1] + a[2] * Fb[2];
    // Scale-free: compare with the size of the line.
    EXPECT_LT(std::fabs(r) / std::hypot(Fb[0], Fb[1]), 1e-8);
  }
}

TEST(ComputeMeanSampsonError, RectifiedRowOffsets) {
  // With F = [[0,0,0],[0,0,-1],[0,1,0]] a pair differing by dy rows has
  // Sampson distance dy^2 / 2.
  struct Case {
    double dy[3];
    double want;
  };
  // Offsets of 2 and -4 rows give 4 / 2 = 2 and 16 / 2 = 8. Squaring stops opposite signs from
  // cancelling in the mean.
  const Case cases[] = {{{0, 0, 0}, 0.0}, {{1, 1, 1}, 0.5}, {{2, 0, -4}, (2 + 0 + 8) / 3.0}};
  for (const Case& c : cases) {
    double p1[9], p2[9];
    for (int i = 0; i < 3; ++i) {
      p1[3 * i] = 100.0 * i;
      p1[3 * i + 1] = 50.0 + i;
      p1[3 * i + 2] = 1;
      // The shift of 30 columns must not matter, since the first row and column of F are zero.
      p2[3 * i] = 100.0 * i - 30;
      p2[3 * i + 1] = 50.0 + i + c.dy[i];
      p2[3 * i + 2] = 1;
    }
    EXPECT_DOUBLE_EQ(ComputeMeanSampsonError(kRectifiedF, p1, p2, 3), c.want);
  }
}

TEST(PoseBaselines, CentresAndRelativePose) {
  const Pair p(0.04, -0.03, 0.02);
  double b = -1;
  ComputeBaselineFromPoses(&b, p.RA, p.RB, p.tA, p.tB);
  // The result is the distance between the camera centres, (12, 0.3, -0.2) apart, whatever the two
  // rotations are.
  EXPECT_NEAR(b, std::sqrt(144 + 0.09 + 0.04), 1e-12);

  double R[9], I[9], t[3], rb = -1;
  ComputeRelativePose(R, I, t, &rb, p.RA, p.RB, p.tA, p.tB);
  EXPECT_LT(MaxAbsDiff(I, kIdentity, 9), 1e-14);
  double RAt[9], want[9];
  testing_geometry::Transpose3(RAt, p.RA);
  Mul3(want, p.RB, RAt);
  EXPECT_LT(MaxAbsDiff(R, want, 9), 1e-14);
  double RtA[3];
  MulVec3(RtA, want, p.tA);
  // The translation follows t = R tA - tB with R = RB RA^T. With identity rotations and tB = (-20,
  // 0, 0) it is therefore +20 along x, as the last check confirms. Code that uses t has to keep to
  // this sign.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], RtA[i] - p.tB[i], 1e-12);
  EXPECT_NEAR(rb, std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1e-15);

  // Identity rotations, B shifted by 20: both routines give 20.
  const double tA0[3] = {0, 0, 0}, tB0[3] = {-20, 0, 0};
  ComputeBaselineFromPoses(&b, kIdentity, kIdentity, tA0, tB0);
  EXPECT_DOUBLE_EQ(b, 20.0);
  ComputeRelativePose(R, I, t, &rb, kIdentity, kIdentity, tA0, tB0);
  EXPECT_DOUBLE_EQ(rb, 20.0);
  EXPECT_DOUBLE_EQ(t[0], 20.0);
}

TEST(SmallHelpers, InverseProductAndTransformedDifference) {
  const double A[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
  const double B[9] = {2, 0, 0, 1, 1, 0, 0, 0, 4};
  double out[9], Binv[9], want[9];
  MultiplyByInverse3x3(out, A, B);
  testing_geometry::Inverse3(Binv, B);
  Mul3(want, A, Binv);
  EXPECT_LT(MaxAbsDiff(out, want, 9), 1e-14);
  const double a[3] = {1, -1, 2}, b[3] = {10, 20, 30};
  double v[3];
  // The argument order is easy to misread: the result is b - A a, with b passed before a. The
  // first component is 10 - 5 = 5.
  SubtractTransformedVector3(v, A, b, a);
  EXPECT_EQ(v[0], 10 - (1 - 2 + 6));
  EXPECT_EQ(v[1], 20 - (0 - 1 + 8));
  EXPECT_EQ(v[2], 30 - (5 - 6 + 0));
}

}  // namespace
}  // namespace dmfoq
