// Fuzzes the camera geometry that runs on calibration values: the stereo
// baseline of two projection matrices (from f32, as the calibration record
// holds them) and both singular value decompositions on small matrices of
// arbitrary doubles, NaN and infinity included; then the rest of the
// calibration toolkit (LU, resection, homographies, rectification, depth
// models, lens position) on the same kind of values. Every call must return,
// without reading or writing outside its arrays and without an undefined
// conversion.
//
// Input: byte 0 picks the matrix shape for the decompositions (bit 6 also
// the offset flag of the depth fit); then 24 f32 for the two projection
// matrices, then doubles for the matrix, then 93 doubles and 8 f32 for the
// toolkit routines (zero after the input's end).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/camera_rescale.h"
#include "geometry/dense_matrix.h"
#include "geometry/depth_models.h"
#include "geometry/epipolar.h"
#include "geometry/homography.h"
#include "geometry/matrix_utils.h"
#include "geometry/rectification.h"
#include "geometry/resection.h"
#include "geometry/stereo_baseline.h"
#include "geometry/svd_rows.h"

namespace {

volatile double gSink;

template <typename T>
T Take(const uint8_t*& data, size_t& left) {
  T v{};
  const size_t n = left < sizeof(T) ? left : sizeof(T);
  std::memcpy(&v, data, n);
  data += n;
  left -= n;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t shape = data[0];
  ++data;
  --size;

  double PA[12], PB[12];
  for (double& v : PA) v = static_cast<double>(Take<float>(data, size));
  for (double& v : PB) v = static_cast<double>(Take<float>(data, size));
  double baseline = 0.0;
  dmfoq::ComputeBaselineFromProjections(&baseline, PA, PB);
  gSink = baseline;

  const int m = 1 + (shape & 7), n = 1 + ((shape >> 3) & 7);
  std::vector<double> a(static_cast<size_t>(m) * n);
  for (double& v : a) v = Take<double>(data, size);

  std::vector<double> u = a, w(n), v(static_cast<size_t>(n) * n);
  gSink = dmfoq::DecomposeSvd(u.data(), m, n, w.data(), v.data());

  const int k = m < n ? m : n;
  std::vector<double> U(static_cast<size_t>(m) * k), s(k), V(static_cast<size_t>(n) * n);
  dmfoq::DecomposeSvdFlat(a.data(), m, n, U.data(), s.data(), V.data());
  gSink = s[0];

  if (m == n) {
    std::vector<double> inv(a.size(), 0.0);
    gSink = dmfoq::InvertMatrixSvd(inv.data(), a.data(), n);
    std::vector<double> lu = a;
    std::vector<int32_t> indx(static_cast<size_t>(n));
    gSink = dmfoq::DecomposeLu(lu.data(), indx.data(), n);
  }

  double pool[93];
  for (double& v : pool) v = Take<double>(data, size);
  float f32[8];
  for (float& v : f32) v = Take<float>(data, size);
  const double* K1 = pool;
  const double* K2 = pool + 9;
  const double* RA = pool + 18;
  const double* RB = pool + 27;
  const double* tA = pool + 36;
  const double* tB = pool + 39;

  double offset = 0.0, slope = 0.0, intercept = 0.0;
  dmfoq::FitInverseDepthModel(&offset, &slope, &intercept, K1, K2, PA, PB, (shape >> 6) & 1);
  float depth = 0.0f;
  dmfoq::ConvertDisparityToDepthByModel(&depth, f32[0], slope, intercept);
  gSink = depth;
  dmfoq::ConvertDisparityToDepth(&depth, pool[43], pool[44], f32[1]);
  gSink = depth;
  int16_t lens = 0;
  gSink = dmfoq::ComputeLensPositionFromDistance(&lens, f32[2], f32[3], f32[4], f32[5]);

  double H1[9], H2[9], F[9], Frect[9];
  dmfoq::ComputeRectifyingHomographiesFromPoses(H1, H2, K1, K2, RA, RB, tA, tB);
  gSink = dmfoq::EvaluateRectificationError(Frect, K1, K2, RA, RB, tA, tB, H1, H2, pool[50]);
  dmfoq::ComputeFundamentalMatrix(F, K1, K2, RA, RB, tA, tB);
  gSink = dmfoq::ComputeMeanSampsonError(F, pool + 51, pool + 60, 3);
  double R[9], I[9], t[3];
  dmfoq::ComputeRelativePose(R, I, t, &baseline, RA, RB, tA, tB);
  dmfoq::ComputeBaselineFromPoses(&baseline, RA, RB, tA, tB);
  gSink = baseline;

  // Four point pairs for the homographies, six world-image pairs for the
  // resection (the pool is reused; the values only need to be arbitrary).
  double H[9], T[9], normalised[12], P[12];
  dmfoq::EstimateHomographySvd(H, pool + 69, pool + 81, 4);
  dmfoq::EstimateHomographySvdNormalized(H, pool + 69, pool + 81, 4);
  dmfoq::EstimateHomographyLinear(H, pool + 69, pool + 81, 4);
  dmfoq::EstimateHomographyLinearNormalized(H, pool + 69, pool + 81, 4);
  gSink = H[0];
  dmfoq::NormalizePoints2D(T, normalised, pool + 69, 4);
  dmfoq::EstimateProjectionMatrixLinear(P, pool + 51, pool + 69, 6);
  dmfoq::EstimateProjectionMatrixSvd(P, pool + 51, pool + 69, 6);
  gSink = P[0];

  double K[9];
  std::memcpy(K, K1, sizeof(K));
  dmfoq::RescaleIntrinsics(K, f32[6], f32[7]);
  gSink = K[0];
  return 0;
}
