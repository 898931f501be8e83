// Rotation builders and extractors. Every routine reads all of its input
// before writing, so the plain and the "Safe"/"Buffered" forms give the same
// result and all of them tolerate overlapping storage.
#include "geometry/rotations.h"

#include <cmath>

namespace dmfoq {

void BuildAxisAngleRotationRad(double R[9], const double axis[3], double angleRad) {
  const double a0 = axis[0], a1 = axis[1], a2 = axis[2];
  const double c = std::cos(angleRad), s = std::sin(angleRad), v = 1.0 - c;
  R[0] = c + a0 * a0 * v;
  R[1] = a0 * a1 * v - s * a2;
  R[2] = a0 * a2 * v + s * a1;
  R[3] = a0 * a1 * v + s * a2;
  R[4] = c + a1 * a1 * v;
  R[5] = a1 * a2 * v - s * a0;
  R[6] = a0 * a2 * v - s * a1;
  R[7] = a1 * a2 * v + s * a0;
  R[8] = c + a2 * a2 * v;
}

void BuildAxisAngleRotation(double R[9], const double axis[3], double angleDeg) {
  BuildAxisAngleRotationRad(R, axis, angleDeg * kDegToRad);
}

void BuildAxisAngleRotationSafe(double R[9], const double axis[3], double angleDeg) {
  BuildAxisAngleRotationRad(R, axis, angleDeg * kDegToRad);
}

void BuildEulerRotationBuffered(double R[9], const double angDeg[3]) {
  const double x = angDeg[0] * kDegToRad, y = angDeg[1] * kDegToRad, z = angDeg[2] * kDegToRad;
  const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
  const double cz = std::cos(z), sz = std::sin(z);
  double M[9];
  M[0] = cz * cy;
  M[1] = cz * sy * sx - sz * cx;
  M[2] = cz * sy * cx + sz * sx;
  M[3] = sz * cy;
  M[4] = sz * sy * sx + cz * cx;
  M[5] = sz * sy * cx - cz * sx;
  M[6] = -sy;
  M[7] = cy * sx;
  M[8] = cy * cx;
  // cos(90 deg) is about 6e-17 in doubles; clear such residues.
  for (int i = 0; i < 9; ++i) R[i] = std::fabs(M[i]) < 1e-10 ? 0.0 : M[i];
}

void BuildEulerRotation(double R[9], const double angDeg[3]) { BuildEulerRotationBuffered(R, angDeg); }

void ExtractEulerAnglesSafe(double angDeg[3], const double R[9]) {
  const double r00 = R[0], r10 = R[3], r20 = R[6], r21 = R[7], r22 = R[8];
  const double x = std::atan2(r21, r22);
  const double y = std::atan2(-r20, std::sqrt(r21 * r21 + r22 * r22));
  const double z = std::atan2(r10, r00);
  angDeg[0] = x * kRadToDeg;
  angDeg[1] = y * kRadToDeg;
  angDeg[2] = z * kRadToDeg;
}

void ExtractEulerAngles(double angDeg[3], const double R[9]) { ExtractEulerAnglesSafe(angDeg, R); }

}  // namespace dmfoq
