// Disparity-to-depth conversions, the inverse-depth fit and the lens
// position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/depth_models.h"

namespace dmfoq {
namespace {

// Table-driven checks of the disparity-to-depth conversions, the fit of a linear inverse-depth
// model from two camera matrices, and the thin-lens position. The fit tests build their cameras
// with a shared helper, so the expected slope, intercept and offset follow by hand from focal
// length, principal point and baseline. Outputs are preset to sentinels before a call. That
// exposes a missing write and, in the lens test, shows that a failed call leaves its output alone.
TEST(ConvertDisparityToDepth, QuotientAndSaturation) {
  struct Case {
    double a, b;
    float d;
    float want;
  };
  const float eps = 1.1920929e-07f;
  // The nextafter row pins the threshold from above: 1e-3 / 1.19e-7 is about 8389, well under
  // 65535, so a saturated result there would be visibly wrong.
  const Case cases[] = {
      {1000, 1, 0.01f, 65535.0f},          // 100000 saturates
      {1000, 1, 0.0f, 65535.0f},           // no disparity
      {1000, 1, -3.0f, 65535.0f},          // negative disparity
      {1000, 1, eps, 65535.0f},            // not above the epsilon
      {1e-3, 1, std::nextafter(eps, 1.0f), static_cast<float>(1e-3 / static_cast<double>(std::nextafter(eps, 1.0f)))},
      {20, 50, 100.0f, 10.0f},
      {65535, 2, 2.0f, 65535.0f},          // exactly the limit
      {1, 1, 3.0f, static_cast<float>(1.0 / 3.0)},
  };
  for (const Case& c : cases) {
    float out = -1.0f;
    ConvertDisparityToDepth(&out, c.a, c.b, c.d);
    EXPECT_EQ(out, c.want) << c.a << "*" << c.b << "/" << c.d;
  }
}

TEST(ConvertDisparityToDepthByModel, SaturatesBelowAbout15) {
  struct Case {
    float d;
    double slope, intercept;
    float want;
  };
  // The depth is 1e6 / v with v = slope * d + intercept. The limit is crossed at v = 1e6 / 65535,
  // about 15.259, so 15.26 still divides (65530.8) while 15.25 would give 65573.8 and saturates.
  // Zero or negative v also saturates.
  const Case cases[] = {
      {15.26f, 1, 0, 1e6f / 15.26f},
      {15.25f, 1, 0, 65535.0f},
      {100.0f, 1, 0, 10000.0f},
      {0.0f, 1, 0, 65535.0f},
      {-5.0f, 1, 0, 65535.0f},
      {10.0f, 2, 5, 1e6f / 25.0f},
      {10.0f, -1, 5, 65535.0f},  // v < 0
  };
  for (const Case& c : cases) {
    float out = -1.0f;
    ConvertDisparityToDepthByModel(&out, c.d, c.slope, c.intercept);
    EXPECT_EQ(out, c.want) << c.d;
  }
}

// P = K [I | (tx, 0, tz)] as 12 doubles.
void Camera(double P[12], double f, double cx, double cy, double tx, double tz) {
  const double K[9] = {f, 0, cx, 0, f, cy, 0, 0, 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) P[i * 4 + j] = K[i * 3 + j];
    // Column 3 is K times (tx, 0, tz). The y term is left out because that component is zero, so
    // row 1 receives cy * tz alone.
    P[i * 4 + 3] = K[i * 3] * tx + K[i * 3 + 2] * tz;
  }
}

TEST(FitInverseDepthModel, ExactLines) {
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    const char* name;
    double fA, cxA, fB, cxB, baseline;
    uint8_t subtract;
    double offset, slope, intercept;
  };
  // Normalised cameras: d = b / Z, so 1e6 / Z = (1e6 / b) d.
  // With f = 1000 and principal points 960 / 950: d = 1000 b / Z + 10, so
  // 1e6 / Z = (1e3 / b)(d - 10); subtracting the offset 10 leaves 1000 b / Z.
  const Case cases[] = {
      {"normalised", 1, 0, 1, 0, 20, 0, 0, 1e6 / 20, 0},
      {"pixels", 1000, 960, 1000, 950, 20, 0, 10, 50, -500},
      {"pixels, offset removed", 1000, 960, 1000, 950, 20, 1, 10, 50, 0},
      {"flag other than 1 keeps the offset", 1000, 960, 1000, 950, 20, 2, 10, 50, -500},
  };
  for (const Case& c : cases) {
    double PA[12], PB[12];
    Camera(PA, c.fA, c.cxA, 540, 0, 0);
    // B sits at +baseline on the x axis, hence the negated tx. In the pixel cases P[3] is 1000 *
    // -20 = -20000, which gives d = 20000 / Z + 10 and so a slope of 1e6 / 20000 = 50.
    Camera(PB, c.fB, c.cxB, 540, -c.baseline, 0);
    double offset = -1, slope = -1, intercept = -1;
    EXPECT_EQ(FitInverseDepthModel(&offset, &slope, &intercept, I, I, PA, PB, c.subtract), 0u);
    EXPECT_NEAR(offset, c.offset, 1e-9) << c.name;
    // The tolerance is relative because the expected slopes run from 50 to 50000.
    EXPECT_NEAR(slope, c.slope, 1e-9 * c.slope) << c.name;
    EXPECT_NEAR(intercept, c.intercept, 1e-6) << c.name;
  }
}

TEST(FitInverseDepthModel, DegenerateInputWritesZeros) {
  const double I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The zero array serves twice: as a 3 x 4 camera, and through its leading nine entries as
  // singular intrinsics.
  double same[12], ahead[12], zero[12] = {}, withNan[12];
  Camera(same, 1000, 960, 540, 0, 0);
  Camera(ahead, 1, 0, 0, 0, -20);  // B's centre at Z = 20 on A's axis
  Camera(withNan, 1000, 960, 540, 0, 0);
  withNan[5] = nan;
  struct Case {
    const char* name;
    const double* PA;
    const double* PB;
    const double* KA;
  };
  double normalised[12];
  Camera(normalised, 1, 0, 0, 0, 0);
  const Case cases[] = {
      {"equal disparities", same, same, I},
      {"projection through the centre", normalised, ahead, I},
      {"zero camera", zero, same, I},
      {"NaN camera", withNan, same, I},
      {"singular intrinsics", same, same, zero},
  };
  for (const Case& c : cases) {
    double offset = -1, slope = -1, intercept = -1;
    // The return value is 0 here just as it is for a good fit, so a caller has to recognise
    // degenerate input by the zero slope and intercept.
    EXPECT_EQ(FitInverseDepthModel(&offset, &slope, &intercept, c.KA, I, c.PA, c.PB, 0), 0u);
    EXPECT_EQ(slope, 0.0) << c.name;
    EXPECT_EQ(intercept, 0.0) << c.name;
  }
}

TEST(ComputeLensPositionFromDistance, ThinLens) {
  struct Case {
    float u, f, scale, offset;
    int32_t ret;
    int16_t want;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The image distance is v = u f / (u - f), and the result is scale * (v - f) + offset rounded to
  // an integer: 100 * 0.016064 + 200 = 201.6 becomes 202, and 1000 * 16 / 96 = 166.7 becomes 167.
  // Rows that return 1 expect -7, the preset value, so nothing may be written on failure.
  const Case cases[] = {
      {1000, 4, 100, 200, 0, 202},  // v - f = 0.016064
      {100, 4, 1000, 0, 0, 167},    // v - f = 16/96
      {4, 4, 100, 200, 1, -7},      // at the focal length
      {3, 4, 100, 200, 1, -7},      // nearer than the focal length
      {nan, 4, 100, 200, 1, -7},    // not a number
      {4.001f, 4, 1e6f, 0, 0, 32767},  // beyond the i16 range: limited
      {4.001f, 4, -1e6f, 0, 0, -32768},
  };
  for (const Case& c : cases) {
    int16_t out = -7;
    EXPECT_EQ(ComputeLensPositionFromDistance(&out, c.u, c.f, c.scale, c.offset), c.ret) << c.u;
    EXPECT_EQ(out, c.want) << c.u;
  }
}

}  // namespace
}  // namespace dmfoq
