/*
 * Drives the setters that feed exposure, tuning, aperture and pattern choices into the global
 * gSession, then reads its fields back. An exposure becomes a brightness value, the value picks a
 * scene class, and the class decides the highlight figures and, with the distance, the suggested
 * aperture. The tables are only read when an exposure is classified, so tests that change them
 * must set the exposure again. The session outlives each test, so the session tests start from a
 * default SessionState and put one back at the end.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "dmFoq.h"
#include "render/pattern_masks.h"

using namespace dmfoq;

namespace {

// Resets before and after: expected values such as BrightnessValue 0 rest on untouched defaults,
// and later tests in the same binary must not inherit tables or flags.
class CaptureParameters : public ::testing::Test {
 protected:
  void SetUp() override { gSession = SessionState{}; }
  void TearDown() override { gSession = SessionState{}; }
};

struct ExposureCase {
  float fNumber, exposureTime;
  int32_t iso;
  int16_t bv;
  uint16_t sceneClass;
  uint8_t percent;
  uint32_t weight;
};

// The values are APEX brightness in thousandths, truncated toward zero. For f/2, 1/30 s, ISO 100:
// 2 + log2(30) - log2(100 / 3.125) = 2 + 4.90689 - 5, which gives 1906 and not 1907.
TEST_F(CaptureParameters, ExposureGivesBrightnessValueAndClass) {
  const ExposureCase cases[] = {
      {2.0f, 1.0f / 30, 100, 1906, kSceneMiddle, 4, 15},
      {2.0f, 1.0f / 100, 100, 3643, kSceneBright, 10, 25},
      {2.0f, 0.1f, 3200, -4678, kSceneDark, 20, 100},
  };
  for (const ExposureCase& c : cases) {
    SCOPED_TRACE(c.bv);
    int16_t bv = 0;
    // The computation is checked on its own before the setter, so a failure tells wrong arithmetic
    // from wrong storing or classifying.
    ComputeBrightnessValue(&bv, c.exposureTime, c.iso, c.fNumber);
    EXPECT_EQ(bv, c.bv);
    ASSERT_EQ(dmFoq_ExposureInfo_Set(c.fNumber, c.exposureTime, c.iso), DMFOQ_OK);
    EXPECT_EQ(gSession.BrightnessValue, c.bv);
    EXPECT_EQ(gSession.SceneClass, c.sceneClass);
    EXPECT_EQ(gSession.highlightPercent, c.percent);
    EXPECT_EQ(gSession.highlightWeight, c.weight);
    // Blur limit and level step are the same for the three classes; only the highlight figures
    // vary.
    EXPECT_EQ(gSession.maxBlur, 8);
    EXPECT_EQ(gSession.LevelStep, 2);
  }
}

struct ClassCase {
  int32_t bv;
  uint16_t sceneClass;
  uint8_t percent;
  uint32_t weight;
};

// Bright starts strictly above 3500 and dark at -3000 inclusive. Between the classes the figures
// are mixed linearly and truncated: at -2999 the mix is 1999 / 2000 of the way from 1 to 20, or
// 19.99, hence 19, and the weight 99.955 gives 99.
TEST_F(CaptureParameters, ClassBoundariesWithDefaultTables) {
  const ClassCase cases[] = {
      {3501, kSceneBright, 10, 25}, {3500, kSceneMiddle, 10, 25},
      {1001, kSceneMiddle, 1, 10},  {1000, kSceneMiddle, 1, 10},
      {0, kSceneMiddle, 1, 10},     {-1000, kSceneMiddle, 1, 10},
      {-2999, kSceneMiddle, 19, 99}, {-3000, kSceneDark, 20, 100},
      {-32768, kSceneDark, 20, 100},
  };
  for (const ClassCase& c : cases) {
    SCOPED_TRACE(c.bv);
    uint8_t maxBlur = 0, percent = 0;
    uint32_t weight = 0;
    // The class comes back through gSession, the other three results through the pointers.
    ClassifySceneBrightness(&maxBlur, &percent, &weight, c.bv);
    EXPECT_EQ(gSession.SceneClass, c.sceneClass);
    EXPECT_EQ(percent, c.percent);
    EXPECT_EQ(weight, c.weight);
    EXPECT_EQ(maxBlur, 8);
  }
}

TEST_F(CaptureParameters, ThresholdSpansBeyond16BitsDoNotDivideByZero) {
  // T1 - T2 = 65535 wraps to -1 in 16 bits: no meaningful mix exists.
  SetBrightnessThresholds(32767, -32768, -32768, -32768);
  uint8_t maxBlur = 0, percent = 0;
  uint32_t weight = 0;
  // Brightness 0 lies between the first two thresholds, where the middle and bright figures would
  // be mixed; the middle percent must come out unmixed.
  ClassifySceneBrightness(&maxBlur, &percent, &weight, 0);
  EXPECT_EQ(gSession.SceneClass, kSceneMiddle);
  EXPECT_EQ(percent, gSession.PvPara2.middlePercent);
}

// Each row spoils one argument and keeps the other two valid, so every check has to catch its case
// alone. NaN compares false with everything, and the subnormal is positive, so a plain test for
// "not above zero" would miss one or both.
TEST_F(CaptureParameters, BadExposureIsRejectedWithoutChange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float subnormal = std::numeric_limits<float>::denorm_min();
  struct {
    float f, t;
    int32_t iso;
  } cases[] = {{0.0f, 0.01f, 100},  {-2.0f, 0.01f, 100}, {nan, 0.01f, 100}, {inf, 0.01f, 100},
               {subnormal, 0.01f, 100}, {2.0f, -0.01f, 100}, {2.0f, nan, 100}, {2.0f, 0.0f, 100},
               {2.0f, inf, 100},   {2.0f, 0.01f, 0},     {2.0f, 0.01f, -5}};
  for (const auto& c : cases) {
    EXPECT_EQ(dmFoq_ExposureInfo_Set(c.f, c.t, c.iso), DMFOQ_ERR_BAD_EXPOSURE);
    // Both zeros are the fresh session's values. A successful exposure sets maxBlur to 8, so 0
    // also shows that no classification ran.
    EXPECT_EQ(gSession.BrightnessValue, 0);
    EXPECT_EQ(gSession.maxBlur, 0);
  }
}

TEST_F(CaptureParameters, VirtualApertureRange) {
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(10.0f), DMFOQ_OK);
  EXPECT_EQ(gSession.VirtualAperture, 10.0f);
  EXPECT_EQ(gSession.apertureSetByUser, 1);
  // Cleared by hand so that the refused calls below can show they do not raise it again.
  gSession.apertureSetByUser = 0;
  // The single-precision value nearest 1.8 lies below the double 1.8.
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(1.8f), DMFOQ_ERR_BAD_FNUMBER);
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(10.5f), DMFOQ_ERR_BAD_FNUMBER);
  EXPECT_EQ(gSession.apertureSetByUser, 0);
  EXPECT_EQ(gSession.VirtualAperture, 10.0f);
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(1.9f), DMFOQ_OK);
  EXPECT_EQ(gSession.VirtualAperture, 1.9f);
  // NaN is accepted and ends at 16, the same ceiling that SetVirtualAperture gives for 40.
  EXPECT_EQ(dmFoq_VirtualCamPara_Set(std::numeric_limits<float>::quiet_NaN()), DMFOQ_OK);
  EXPECT_EQ(gSession.VirtualAperture, 16.0f);
  EXPECT_EQ(gSession.FocalConstant, 20.0f);
}

TEST_F(CaptureParameters, SetVirtualApertureLimits) {
  SetVirtualAperture(40.0f, 35.0f);
  EXPECT_EQ(gSession.VirtualAperture, 16.0f);
  EXPECT_EQ(gSession.FocalConstant, 35.0f);
  SetVirtualAperture(1.8f, 20.0f);
  EXPECT_EQ(gSession.VirtualAperture, static_cast<float>(1.8));
  SetVirtualAperture(-3.0f, 20.0f);
  EXPECT_EQ(gSession.VirtualAperture, static_cast<float>(1.8));
}

// The aperture is flat up to distance 20 and from 70 on, and linear between. At 45, halfway,
// bright gives (3.6 + 2.0) / 2 = 2.8 and dark (3.0 + 2.4) / 2 = 2.7. Middle shares the bright
// curve.
TEST_F(CaptureParameters, ChooseVirtualApertureAcrossDistances) {
  struct {
    uint16_t d;
    float bright, dark;
  } cases[] = {{0, 3.6f, 3.0f},   {19, 3.6f, 3.0f}, {20, 3.6f, 3.0f}, {45, 2.8f, 2.7f},
               {70, 2.0f, 2.4f},  {71, 2.0f, 2.4f}, {1022, 2.0f, 2.4f}, {1023, 2.0f, 2.4f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    gSession.SceneClass = kSceneMiddle;
    EXPECT_NEAR(ChooseVirtualAperture(c.d), c.bright, 1e-5);
    gSession.SceneClass = kSceneBright;
    EXPECT_NEAR(ChooseVirtualAperture(c.d), c.bright, 1e-5);
    gSession.SceneClass = kSceneDark;
    EXPECT_NEAR(ChooseVirtualAperture(c.d), c.dark, 1e-5);
  }
  // Linear and monotone between the ends, in both classes.
  for (uint16_t sceneClass : {uint16_t{kSceneMiddle}, uint16_t{kSceneDark}}) {
    gSession.SceneClass = sceneClass;
    // Starts at 21 so that d - 1 is the near end of the slope, 20.
    for (uint16_t d = 21; d <= 70; ++d) EXPECT_LE(ChooseVirtualAperture(d), ChooseVirtualAperture(d - 1));
  }
}

TEST_F(CaptureParameters, TuningTablesTakeEffectAtNextClassification) {
  ASSERT_EQ(dmFoq_ExposureInfo_Set(2.0f, 1.0f / 30, 100), DMFOQ_OK);  // bv 1906: middle
  ASSERT_EQ(gSession.SceneClass, kSceneMiddle);
  ASSERT_EQ(dmFoq_PV_Para1_Set(1500, 1000, -1000, -3000), DMFOQ_OK);
  ASSERT_EQ(dmFoq_PV_Para2_Set(11, 22, 33, 44, 55, 66), DMFOQ_OK);
  // The table setters only store; class and percent stay as the last exposure left them.
  EXPECT_EQ(gSession.SceneClass, kSceneMiddle);
  EXPECT_EQ(gSession.highlightPercent, 4);
  int32_t t[4];
  ASSERT_EQ(dmFoq_PV_Para1_Get(&t[0], &t[1], &t[2], &t[3]), DMFOQ_OK);
  EXPECT_EQ(t[0], 1500);
  EXPECT_EQ(t[3], -3000);  // sign-extended
  uint32_t h[6];
  ASSERT_EQ(dmFoq_PV_Para2_Get(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5]), DMFOQ_OK);
  EXPECT_EQ(h[0], 11u);
  EXPECT_EQ(h[5], 66u);
  // The same exposure as before, so only the tables can change the result: 1906 is now above the
  // first threshold, 1500, and takes the bright pair 11 and 22 unmixed.
  ASSERT_EQ(dmFoq_ExposureInfo_Set(2.0f, 1.0f / 30, 100), DMFOQ_OK);
  EXPECT_EQ(gSession.SceneClass, kSceneBright);
  EXPECT_EQ(gSession.highlightPercent, 11);
  EXPECT_EQ(gSession.highlightWeight, 22u);
}

// Once on, neither 0 nor 2 clears the flag.
TEST_F(CaptureParameters, SpeedModeOnlyTurnsOn) {
  dmFoq_SpeedMode_Set(0);
  EXPECT_EQ(gSession.speedMode, 0);
  dmFoq_SpeedMode_Set(1);
  EXPECT_EQ(gSession.speedMode, 1);
  dmFoq_SpeedMode_Set(0);
  dmFoq_SpeedMode_Set(2);
  EXPECT_EQ(gSession.speedMode, 1);
}

TEST_F(CaptureParameters, PatternSelection) {
  // A type without a shape before any selection selects nothing.
  EXPECT_EQ(dmFoq_PatternType_Set(3), DMFOQ_OK);
  EXPECT_EQ(gSession.pattern.mask, nullptr);
  EXPECT_EQ(gSession.patternSelected, 0);
  for (uint32_t type = 0; type < 3; ++type) {
    EXPECT_EQ(dmFoq_PatternType_Set(type), DMFOQ_OK);
    // Equal pointers, not equal bytes: the session refers to the shared mask and holds no copy.
    EXPECT_EQ(gSession.pattern.mask, PatternMask(type));
    EXPECT_EQ(gSession.pattern.patternType, type);
    EXPECT_EQ(gSession.pattern.maskWidth, 34);
    EXPECT_EQ(gSession.pattern.maskHeight, 34);
    EXPECT_EQ(gSession.patternSelected, 1);
  }
  // Out of range keeps the previous shape.
  EXPECT_EQ(dmFoq_PatternType_Set(0xFFFFFFFFu), DMFOQ_OK);
  // The loop above ended on type 2. The status is DMFOQ_OK even for an unknown type, so only the
  // session shows that nothing changed.
  EXPECT_EQ(gSession.pattern.patternType, 2u);
  EXPECT_EQ(gSession.pattern.mask, PatternMask(2));
}

TEST_F(CaptureParameters, PixelScale) {
  SetPixelScale(0.00112f, 4000, 480);
  // 4000 * 0.00112 / 480 is about 0.00933.
  EXPECT_FLOAT_EQ(gSession.PixelScale, 4000.0f * 0.00112f / 480.0f);
}

TEST(PatternMasks, ShapesAsDrawn) {
  // First, middle and last rows of each drawing ('#' inside).
  const char* const rows[3][3] = {
      {".....######............#####......", "...############################...",
       "................##................"},
      {"................##................", "..........##############..........",
       "......##..................##......"},
      {"................##................", "...############################...",
       "................##................"}};
  const int rowIndex[3] = {0, 20, 33};
  for (uint32_t type = 0; type < 3; ++type) {
    const uint8_t* m = PatternMask(type);
    ASSERT_NE(m, nullptr);
    for (int r = 0; r < 3; ++r)
      for (int x = 0; x < 34; ++x)
        EXPECT_EQ(m[rowIndex[r] * 34 + x], rows[type][r][x] == '#' ? 0 : 255)
            << "shape " << type << " row " << rowIndex[r] << " column " << x;
    // Rows that are not drawn above are checked only for holding nothing but the two mask values.
    for (int i = 0; i < 34 * 34; ++i) ASSERT_TRUE(m[i] == 0 || m[i] == 255);
  }
  EXPECT_EQ(PatternMask(3), nullptr);
}

// Runs without the fixture, hence the resets by hand at both ends.
TEST(StereoBaseline, RejectsNonPositiveAndNonNormal) {
  gSession = SessionState{};
  const float bad[] = {0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::denorm_min(), -0.0f};
  for (float v : bad) EXPECT_EQ(SetStereoBaselineScaled(v), DMFOQ_ERR_BAD_BASELINE);
  // 19.6 is the default, still there after all the refused values.
  EXPECT_EQ(gSession.StereoBaselineScaled, 19.6f);
  EXPECT_EQ(SetStereoBaselineScaled(200.0f), DMFOQ_OK);
  EXPECT_EQ(gSession.StereoBaselineScaled, 200.0f);
  gSession = SessionState{};
}

}  // namespace
