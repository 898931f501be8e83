// Depth models: direct and model-based disparity-to-depth conversion (both
// saturating at 65535), the least-squares inverse-depth line of a camera
// pair, and the thin-lens actuator position.
#include "geometry/depth_models.h"

#include <cmath>

#include "geometry/dense_matrix.h"

namespace dmfoq {

namespace {

constexpr float kFloatEpsilon = 1.1920929e-07f;
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr float kDepthLimit = 65535.0f;

}  // namespace

void ConvertDisparityToDepth(float* out, double a, double b, float d) {
  if (d > kFloatEpsilon) {
    const float q = static_cast<float>(a * b / static_cast<double>(d));
    *out = q < kDepthLimit ? q : kDepthLimit;
  } else {
    *out = kDepthLimit;
  }
}

uint32_t FitInverseDepthModel(double* offset, double* slope, double* intercept, const double KA[9],
                              const double KB[9], const double PA[12], const double PB[12],
                              uint8_t subtractOffset) {
  // Decompose K^-1 P of each camera.
  double KAinv[9] = {}, KBinv[9] = {}, MA[12], MB[12];
  InvertMatrixSvd(KAinv, KA, 3);
  InvertMatrixSvd(KBinv, KB, 3);
  MultiplyMatrices(MA, KAinv, PA, 3, 3, 3, 4);
  MultiplyMatrices(MB, KBinv, PB, 3, 3, 3, 4);
  double kA[9] = {}, rA[9] = {}, tA[3] = {}, sA = 0.0;
  double kB[9] = {}, rB[9] = {}, tB[3] = {}, sB = 0.0;
  DecomposeProjectionMatrix(kA, rA, tA, &sA, MA);
  DecomposeProjectionMatrix(kB, rB, tB, &sB, MB);
  const double off = kA[2] - kB[2];

  // Disparity of a point at depth Z on camera A's axis, seen by both.
  static const double kDepths[4] = {20.0, 60.0, 130.0, 200.0};
  double sd = 0.0, sdd = 0.0, sy = 0.0, sdy = 0.0;
  bool degenerate = false;
  for (double Z : kDepths) {
    const double XA[3] = {0.0, 0.0, Z};
    const double XB[3] = {tB[0] - tA[0], tB[1] - tA[1], Z + (tB[2] - tA[2])};
    double xa[3], xb[3];
    MultiplyMatrices(xa, kA, XA, 3, 3, 3, 1);
    MultiplyMatrices(xb, kB, XB, 3, 3, 3, 1);
    // A NaN third coordinate (a camera whose left block is singular) stops
    // the fit like a vanishing one.
    if (!(std::fabs(xa[2]) >= kEps52) || !(std::fabs(xb[2]) >= kEps52)) {
      degenerate = true;
      break;
    }
    const double dx = xb[0] / xb[2] - xa[0] / xa[2], dy = xb[1] / xb[2] - xa[1] / xa[2];
    double d = std::sqrt(dx * dx + dy * dy);
    if (subtractOffset == 1) d -= off;
    const double y = 1e6 / Z;
    sd += d;
    sdd += d * d;
    sy += y;
    sdy += d * y;
  }

  // Least-squares line y = slope d + intercept through the four samples.
  // Without a usable fit (an early stop, equal disparities or a NaN
  // determinant) both are written as 0, so callers never read undefined
  // values.
  double m = 0.0, c = 0.0;
  if (!degenerate) {
    const double D = 4.0 * sdd - sd * sd;
    if (std::fabs(D) >= kEps52) {
      m = (4.0 * sdy - sd * sy) / D;
      c = (sy - m * sd) / 4.0;
    }
  }
  *offset = off;
  *slope = m;
  *intercept = c;
  return 0;
}

void ConvertDisparityToDepthByModel(float* out, float d, double slope, double intercept) {
  const float v = static_cast<float>(intercept + static_cast<double>(d) * slope);
  if (v > 0.0f) {
    const float z = 1e6f / v;
    *out = z <= kDepthLimit ? z : kDepthLimit;
  } else {
    *out = kDepthLimit;
  }
}

int32_t ComputeLensPositionFromDistance(int16_t* out, float u, float f, float scale, float offset) {
  if (std::fabs(u - f) < static_cast<float>(kEps52) || u < f) return 1;
  const float v = u * f / (u - f);
  const float pos = std::trunc(offset + scale * (v - f) + 0.5f);
  // Converting a NaN or out-of-range float to i16 is undefined; a NaN is a
  // failure and a finite position is limited to the i16 range.
  if (std::isnan(pos)) return 1;
  *out = pos >= 32767.0f ? int16_t{32767}
                         : pos <= -32768.0f ? int16_t{-32768} : static_cast<int16_t>(pos);
  return 0;
}

}  // namespace dmfoq
