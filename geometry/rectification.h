// Stereo rectification of a calibrated camera pair and its error measure.
// Relative pose convention: R = RA RB^-1, t = tA - R tB, so that a point X_B
// in camera B's frame is R X_B + t in camera A's.
#ifndef DMFOQ_GEOMETRY_RECTIFICATION_H_
#define DMFOQ_GEOMETRY_RECTIFICATION_H_

namespace dmfoq {

// H1 (first image) = K2 Rr R^T K1^-1, H2 (second image) = K2 Rr K2^-1, with
// Rr the rotation that turns the baseline direction e = -R^T t onto the
// negative x axis (the identity, and H2 = I, when e already lies on the x
// axis within 1e-4).
void ComputeRectifyingHomographies(double H1[9], double H2[9], const double K1[9], const double K2[9],
                                   const double R[9], const double t[3]);

// R = R1 R2^-1, t = t1 - R t2, then ComputeRectifyingHomographies.
void ComputeRectifyingHomographiesFromPoses(double H1[9], double H2[9], const double K1[9],
                                            const double K2[9], const double R1[9], const double R2[9],
                                            const double t1[3], const double t2[3]);

// out = A B^-1 (a zero inverse when B is singular).
void MultiplyByInverse3x3(double out[9], const double A[9], const double B[9]);

// out = b - M a.
void SubtractTransformedVector3(double out[3], const double M[9], const double b[3], const double a[3]);

// R = RB RA^-1; I = RB RB^-1 (the identity up to rounding); t = R tA - tB;
// *baseline = |t|.
void ComputeRelativePose(double R[9], double I[9], double t[3], double* baseline, const double RA[9],
                         const double RB[9], const double tA[3], const double tB[3]);

// Frect = H1^-T F H2^-1 (F the pair's fundamental matrix) and the mean
// vertical distance, at the left and right image borders, between 16 fixed
// grid points and their epipolar lines under Frect. Zero for a perfectly
// rectified pair.
double EvaluateRectificationError(double Frect[9], const double K1[9], const double K2[9],
                                  const double RA[9], const double RB[9], const double tA[3],
                                  const double tB[3], const double H1[9], const double H2[9],
                                  double width);

}  // namespace dmfoq

#endif  // DMFOQ_GEOMETRY_RECTIFICATION_H_
