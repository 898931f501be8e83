// Rectifying homographies of a camera pair and their error over a fixed grid.
#include "geometry/rectification.h"

#include <cmath>
#include <cstdint>

#include "geometry/dense_matrix.h"
#include "geometry/epipolar.h"
#include "geometry/matrix_utils.h"
#include "geometry/rotations.h"

namespace dmfoq {

void MultiplyByInverse3x3(double out[9], const double A[9], const double B[9]) {
  double Binv[9] = {}, r[9];
  InvertMatrixSvd(Binv, B, 3);
  MultiplyMatrices(r, A, Binv, 3, 3, 3, 3);
  // Copied from a local at the end, so out may be the same array as A or B.
  for (int i = 0; i < 9; ++i) out[i] = r[i];
}

// The vector subtracted from comes before the transformed one: passing (t, R, tA, tB) yields tA -
// R tB.
void SubtractTransformedVector3(double out[3], const double M[9], const double b[3], const double a[3]) {
  double Ma[3];
  MultiplyMatrices(Ma, M, a, 3, 3, 3, 1);
  for (int i = 0; i < 3; ++i) out[i] = b[i] - Ma[i];
}

void ComputeRectifyingHomographies(double H1[9], double H2[9], const double K1[9], const double K2[9],
                                   const double R[9], const double t[3]) {
  double Rt[9], e[3];
  // The transpose stands in for R^-1, so R must be a rotation. e is then camera A's centre in
  // camera B's frame.
  TransposeMatrix(Rt, R, 3, 3);
  MultiplyMatrices(e, Rt, t, 3, 3, 3, 1);
  for (double& v : e) v = -v;

  double Rr[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // e is not normalised yet, so the limit is absolute, in the units of t. A zero baseline also
  // takes this branch, which keeps NormalizeVector3 from dividing by zero.
  const bool onXAxis = std::fabs(e[1]) < 0.0001 && std::fabs(e[2]) < 0.0001;
  if (!onXAxis) {
    NormalizeVector3(e);
    const double negX[3] = {-1.0, 0.0, 0.0};
    double axis[3];
    // The axis is perpendicular to both directions and the angle is acos(e . negX) = acos(-e[0]),
    // which needs a unit e. For e = (0, 1, 0) the axis is (0, 0, 1) and the angle 90 degrees.
    ComputeCrossProduct3(axis, e, negX);
    NormalizeVector3(axis);
    BuildAxisAngleRotationRad(Rr, axis, std::acos(-e[0]));
  }

  double K1inv[9] = {}, K2inv[9] = {}, a[9], b[9], c[9];
  InvertMatrixSvd(K1inv, K1, 3);
  // a = K2 Rr is shared by both homographies; H1 additionally undoes R so that both images end up
  // with the same orientation.
  MultiplyMatrices(a, K2, Rr, 3, 3, 3, 3);
  MultiplyMatrices(b, a, Rt, 3, 3, 3, 3);
  MultiplyMatrices(c, b, K1inv, 3, 3, 3, 3);
  if (onXAxis) {
    // Set directly, since multiplying K2 by its computed inverse would give the identity only up
    // to rounding.
    for (int i = 0; i < 9; ++i) H2[i] = (i % 4 == 0) ? 1.0 : 0.0;
  } else {
    InvertMatrixSvd(K2inv, K2, 3);
    MultiplyMatrices(H2, a, K2inv, 3, 3, 3, 3);
  }
  for (int i = 0; i < 9; ++i) H1[i] = c[i];
}

void ComputeRectifyingHomographiesFromPoses(double H1[9], double H2[9], const double K1[9],
                                            const double K2[9], const double R1[9], const double R2[9],
                                            const double t1[3], const double t2[3]) {
  double R[9], t[3];
  MultiplyByInverse3x3(R, R1, R2);
  SubtractTransformedVector3(t, R, t1, t2);
  ComputeRectifyingHomographies(H1, H2, K1, K2, R, t);
}

void ComputeRelativePose(double R[9], double I[9], double t[3], double* baseline, const double RA[9],
                         const double RB[9], const double tA[3], const double tB[3]) {
  double r[9], id[9], Rta[3];
  MultiplyByInverse3x3(r, RB, RA);
  MultiplyByInverse3x3(id, RB, RB);
  // Here R takes camera A's frame to camera B's, the reverse of the R = RA RB^-1 used elsewhere.
  // Since X_B = R X_A + tB - R tA, the t returned is the negative of that translation; its length
  // is unaffected.
  MultiplyMatrices(Rta, r, tA, 3, 3, 3, 1);
  const double tx = Rta[0] - tB[0], ty = Rta[1] - tB[1], tz = Rta[2] - tB[2];
  for (int i = 0; i < 9; ++i) {
    R[i] = r[i];
    I[i] = id[i];
  }
  t[0] = tx;
  t[1] = ty;
  t[2] = tz;
  *baseline = std::sqrt(tx * tx + ty * ty + tz * tz);
}

double EvaluateRectificationError(double Frect[9], const double K1[9], const double K2[9],
                                  const double RA[9], const double RB[9], const double tA[3],
                                  const double tB[3], const double H1[9], const double H2[9],
                                  double width) {
  double F[9];
  ComputeFundamentalMatrix(F, K1, K2, RA, RB, tA, tB);
  double H1inv[9] = {}, H1invT[9], H2inv[9] = {}, a[9], fr[9];
  InvertMatrixSvd(H1inv, H1, 3);
  TransposeMatrix(H1invT, H1inv, 3, 3);
  InvertMatrixSvd(H2inv, H2, 3);
  // Points move by x' = H x, so F needs the inverses on both sides to keep x1^T F x2 unchanged.
  MultiplyMatrices(a, H1invT, F, 3, 3, 3, 3);
  MultiplyMatrices(fr, a, H2inv, 3, 3, 3, 3);
  for (int i = 0; i < 9; ++i) Frect[i] = fr[i];

  // The corner blocks of a 16 x 9 grid with an 80-pixel pitch from (40, 40):
  // columns 0, 1, 14, 15 and rows 0, 1, 7, 8.
  static const int kCols[4] = {0, 1, 14, 15};
  // Column 15 and row 8, for example, give the point (1240, 680).
  static const int kRows[4] = {0, 1, 7, 8};
  // The right border column, truncated to an integer like a pixel index.
  // Values outside the integer range are clamped so the conversion stays
  // defined.
  double wm1 = width - 1.0;
  // The negated comparison is also true for a NaN width, which therefore ends at the lower limit
  // too.
  if (!(wm1 > -2147483648.0)) wm1 = -2147483648.0;
  if (wm1 > 2147483647.0) wm1 = 2147483647.0;
  const double W = static_cast<double>(static_cast<int32_t>(wm1));
  double sum = 0.0;
  for (int r : kRows) {
    for (int c : kCols) {
      const double p[3] = {40.0 + 80.0 * c, 40.0 + 80.0 * r, 1.0};
      double l[3];
      MultiplyMatrixVector(l, fr, p, 3, 3);
      // l0 x + l1 y + l2 = 0 is solved for y at x = 0 and x = W. For l = (0, -1, 40) both give 40,
      // so a point at y = 40 adds nothing.
      sum += std::fabs((-l[2] / l[1]) - p[1]) + std::fabs(((-l[2] - l[0] * W) / l[1]) - p[1]);
    }
  }
  // The sum holds two distances per point but is divided by the 16 points, so lines one pixel off
  // at both borders everywhere score 2.
  return sum / 16.0;
}

}  // namespace dmfoq
