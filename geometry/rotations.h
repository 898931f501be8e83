// Rotation builders and angle extraction. Angles are in degrees.
#ifndef DMFOQ_GEOMETRY_ROTATIONS_H_
#define DMFOQ_GEOMETRY_ROTATIONS_H_

namespace dmfoq {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// R = cos t I + (1 - cos t) a a^T + sin t [a]x, t = angleDeg in radians. The
// axis is used as given (not normalised), so a non-unit axis gives a matrix
// that is not a rotation.
void BuildAxisAngleRotation(double R[9], const double axis[3], double angleDeg);
// The same; R may share storage with the axis.
void BuildAxisAngleRotationSafe(double R[9], const double axis[3], double angleDeg);
// Axis-angle matrix for an angle in radians (the common formula).
void BuildAxisAngleRotationRad(double R[9], const double axis[3], double angleRad);

// R = Rz(z) Ry(y) Rx(x), (x, y, z) = angDeg; entries below 1e-10 in
// magnitude are cleared, so quarter turns come out exact.
void BuildEulerRotation(double R[9], const double angDeg[3]);
// The same, built in a local matrix and copied out.
void BuildEulerRotationBuffered(double R[9], const double angDeg[3]);

// The angles (x, y, z) of R = Rz Ry Rx, y in [-90, 90].
void ExtractEulerAngles(double angDeg[3], const double R[9]);
// The same; the output may share storage with R.
void ExtractEulerAnglesSafe(double angDeg[3], const double R[9]);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_ROTATIONS_H_
