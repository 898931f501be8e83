// Helpers for the camera-geometry tests: plain 3x3 algebra written
// independently of the library's kernel, and a plausible camera pair.
#ifndef DMFOQ_TESTS_COMMON_GEOMETRY_FIXTURES_H_
#define DMFOQ_TESTS_COMMON_GEOMETRY_FIXTURES_H_

#include <cmath>

namespace dmfoq {
namespace testing_geometry {

inline void Mul3(double out[9], const double A[9], const double B[9]) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = A[i * 3] * B[j] + A[i * 3 + 1] * B[3 + j] + A[i * 3 + 2] * B[6 + j];
  for (int i = 0; i < 9; ++i) out[i] = r[i];
}

inline void MulVec3(double out[3], const double M[9], const double v[3]) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = M[i * 3] * v[0] + M[i * 3 + 1] * v[1] + M[i * 3 + 2] * v[2];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

inline void Transpose3(double out[9], const double A[9]) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i * 3 + j] = A[j * 3 + i];
  for (int i = 0; i < 9; ++i) out[i] = r[i];
}

// Inverse by the adjugate.
inline void Inverse3(double out[9], const double a[9]) {
  const double c00 = a[4] * a[8] - a[5] * a[7], c01 = a[5] * a[6] - a[3] * a[8], c02 = a[3] * a[7] - a[4] * a[6];
  const double det = a[0] * c00 + a[1] * c01 + a[2] * c02;
  double r[9] = {c00, a[2] * a[7] - a[1] * a[8], a[1] * a[5] - a[2] * a[4],
                 c01, a[0] * a[8] - a[2] * a[6], a[2] * a[3] - a[0] * a[5],
                 c02, a[1] * a[6] - a[0] * a[7], a[0] * a[4] - a[1] * a[3]};
  for (int i = 0; i < 9; ++i) out[i] = r[i] / det;
}

// R = Rz(z) Ry(y) Rx(x), radians.
inline void RotationZYX(double R[9], double x, double y, double z) {
  const double Rx[9] = {1, 0, 0, 0, std::cos(x), -std::sin(x), 0, std::sin(x), std::cos(x)};
  const double Ry[9] = {std::cos(y), 0, std::sin(y), 0, 1, 0, -std::sin(y), 0, std::cos(y)};
  const double Rz[9] = {std::cos(z), -std::sin(z), 0, std::sin(z), std::cos(z), 0, 0, 0, 1};
  double t[9];
  Mul3(t, Ry, Rx);
  Mul3(R, Rz, t);
}

// max |a - s b| with s = the ratio that matches the largest entry of a.
inline double DistanceUpToScale(const double* a, const double* b, int count) {
  int big = 0;
  for (int i = 1; i < count; ++i)
    if (std::fabs(a[i]) > std::fabs(a[big])) big = i;
  const double s = a[big] / b[big];
  double d = 0.0;
  for (int i = 0; i < count; ++i) d = std::fmax(d, std::fabs(a[i] - s * b[i]));
  return d / std::fabs(a[big]);
}

inline double MaxAbsDiff(const double* a, const double* b, int count) {
  double d = 0.0;
  for (int i = 0; i < count; ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

}  // namespace testing_geometry
}  // namespace dmfoq

#endif  // DMFOQ_TESTS_COMMON_GEOMETRY_FIXTURES_H_
