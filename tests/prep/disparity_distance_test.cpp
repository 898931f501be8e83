// Disparity-to-distance table, lookup, range and degenerate calibrations.
#include "prep/disparity_distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace dmfoq {
namespace {

struct Calib {
  int32_t mapWidth;
  uint16_t calibWidth;
  float focal, pitch, baselineScaled;
};

// The listed module: focal 3.5, baseline 10 (scaled 100), pitch 0.00112,
// calibration width 4208, map width 480: pixel size about 0.00982.
constexpr Calib kModule{480, 4208, 3.5f, 0.00112f, 100.0f};

// The formula written out, with the precisions of the table.
uint16_t ReferenceEntry(const Calib& c, int i) {
  if (i == 0) return 1023;
  const double s = (static_cast<double>(c.pitch * 1000.0f) * c.calibWidth / c.mapWidth) * 0.001;
  const double k = static_cast<double>(c.focal * c.baselineScaled);
  double v = k / ((i >> 3) * s) * 0.1;
  if (v > 1023.0 || std::isnan(v)) v = 1023.0;
  return static_cast<uint16_t>(static_cast<uint32_t>(v));
}

TEST(BuildDistanceTable, ModuleFigures) {
  uint16_t t[1024];
  BuildDistanceTable(t, kModule.mapWidth, kModule.calibWidth, kModule.focal, kModule.pitch,
                     kModule.baselineScaled);
  EXPECT_EQ(t[64], 445);  // n = 8: about 445.5
  EXPECT_EQ(t[71], 445);  // the three fraction bits do not count
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i], 1023) << i;  // integer disparity 0
  for (int i = 0; i < 1024; ++i) EXPECT_EQ(t[i], ReferenceEntry(kModule, i)) << i;
  // Disparity 8 (n = 1) is 3564 before the limit.
  EXPECT_EQ(t[8], 1023);
}

TEST(BuildDistanceTable, DegenerateCalibrationIsFar) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Calib cases[] = {
      {480, 4208, 3.5f, 0.00112f, 0.0f},   // baseline 0
      {480, 4208, 3.5f, 0.00112f, nan},    // baseline NaN
      {480, 4208, 3.5f, 0.00112f, -10.f},  // negative baseline
      {480, 4208, 3.5f, 0.00112f, inf},
      {480, 4208, 0.0f, 0.00112f, 100.f},  // focal 0
      {480, 4208, 3.5f, 0.0f, 100.f},      // pitch 0
      {480, 4208, 3.5f, nan, 100.f},
      {480, 0, 3.5f, 0.00112f, 100.f},     // calibration width 0
      {0, 4208, 3.5f, 0.00112f, 100.f},    // map width 0
      {-5, 4208, 3.5f, 0.00112f, 100.f},
  };
  for (const Calib& c : cases) {
    uint16_t t[1024];
    BuildDistanceTable(t, c.mapWidth, c.calibWidth, c.focal, c.pitch, c.baselineScaled);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(t[i], 1023) << "entry " << i;
  }
}

TEST(ConvertDisparityToDistance, LookupRangeAndClamp) {
  uint16_t t[1024];
  BuildDistanceTable(t, kModule.mapWidth, kModule.calibWidth, kModule.focal, kModule.pitch,
                     kModule.baselineScaled);
  std::mt19937 rng(3);
  const int w = 37, h = 11;
  std::vector<uint16_t> disp(w * h), out(w * h, 7);
  for (auto& d : disp) d = static_cast<uint16_t>(rng() % 4 ? rng() % 1024 : rng());
  uint16_t hi = 1, lo = 1;
  ConvertDisparityToDistance(out.data(), disp.data(), kModule.mapWidth, w, h, kModule.calibWidth,
                             kModule.focal, kModule.pitch, kModule.baselineScaled, &hi, &lo);
  uint16_t eh = 0, el = 1023;
  for (int i = 0; i < w * h; ++i) {
    const uint16_t e = t[disp[i] > 1023 ? 1023 : disp[i]];
    ASSERT_EQ(out[i], e) << "pixel " << i << " disparity " << disp[i];
    eh = std::max(eh, e);
    el = std::min(el, e);
  }
  EXPECT_EQ(hi, eh);
  EXPECT_EQ(lo, el);
}

// A map of one disparity is flat. An all-invalid map (1023 everywhere, as hole
// filling leaves it) is converted like any value, as integer disparity 127:
// the constant table[1023], 28 for this module, not the far value.
TEST(ConvertDisparityToDistance, ConstantMapIsFlat) {
  struct Case {
    uint16_t disparity, distance;
  };
  for (const Case c : {Case{64, 445}, Case{1023, 28}}) {
    std::vector<uint16_t> disp(40, c.disparity), out(40);
    uint16_t hi = 0, lo = 0;
    ConvertDisparityToDistance(out.data(), disp.data(), kModule.mapWidth, 8, 5, kModule.calibWidth,
                               kModule.focal, kModule.pitch, kModule.baselineScaled, &hi, &lo);
    EXPECT_EQ(out, std::vector<uint16_t>(40, c.distance)) << c.disparity;
    EXPECT_EQ(hi, c.distance);
    EXPECT_EQ(lo, c.distance);
  }
}

}  // namespace
}  // namespace dmfoq
