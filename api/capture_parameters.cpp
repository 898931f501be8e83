/*
 * Turns the conditions of a capture into the session settings that rendering reads. Exposure data
 * becomes one brightness value, which is compared with four thresholds to pick a scene class and
 * its highlight percent and weight. The functions in the namespace work on gSession, and the
 * exported entries wrap them, check arguments where needed and return a status. Classification
 * reads the thresholds and highlight table at the moment it runs, so set both before
 * dmFoq_ExposureInfo_Set. dmFoq_Init classifies afresh and clears the speed, aperture and pattern
 * flags, so those calls belong after it.
 */
#include "api/capture_parameters.h"

#include <cmath>

#include "api/session_state.h"
#include "dmFoq.h"
#include "render/pattern_masks.h"

namespace dmfoq {
namespace {

// FP_NORMAL already rules out zero, subnormals, infinities and NaN; the comparison only has to
// reject negative values.
bool IsPositiveNormal(float v) { return v >= 0.0f && std::fpclassify(v) == FP_NORMAL; }

// Linear mix between two class values with the 16-bit arithmetic of the
// device code: 16-bit differences, 16 x 16-bit products, truncating division.
int32_t MixClassValues(int32_t bv, int32_t upper, int32_t lower, int32_t upperValue,
                       int32_t lowerValue) {
  // Each distance weights the value at the opposite end. With lower 1000, upper 2000 and bv 1250
  // the weights are 250 and 750, so values 80 (upper) and 40 (lower) give (20000 + 30000) / 1000 =
  // 50.
  const int16_t toLower = static_cast<int16_t>(bv - lower);
  const int16_t toUpper = static_cast<int16_t>(upper - bv);
  const int16_t span = static_cast<int16_t>(upper - lower);
  // Spans that do not fit 16 bits wrap to zero or a negative value: such a
  // table has no meaningful mix, so the lower class value is used.
  if (span <= 0) return lowerValue;
  return (int32_t{toLower} * upperValue + int32_t{toUpper} * lowerValue) / span;
}

}  // namespace

// ClassifySceneBrightness reads these as descending limits, t1 the highest and t4 the lowest.
void SetBrightnessThresholds(int16_t t1, int16_t t2, int16_t t3, int16_t t4) {
  gSession.PvPara1 = {t1, t2, t3, t4};
}

// A null pointer skips that value, so a caller can ask for just some of the four.
void GetBrightnessThresholds(int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4) {
  const BrightnessThresholds& t = gSession.PvPara1;
  if (t1) *t1 = t.t1;
  if (t2) *t2 = t.t2;
  if (t3) *t3 = t.t3;
  if (t4) *t4 = t.t4;
}

void SetHighlightParams(uint8_t brightPercent, uint8_t brightWeight, uint8_t darkPercent,
                        uint8_t darkWeight, uint8_t middlePercent, uint8_t middleWeight) {
  // The braces fill the struct by position: bright, dark, middle, each as percent then weight.
  gSession.PvPara2 = {brightPercent, brightWeight, darkPercent,
                      darkWeight,    middlePercent, middleWeight};
}

void GetHighlightParams(uint32_t* brightPercent, uint32_t* brightWeight, uint32_t* darkPercent,
                        uint32_t* darkWeight, uint32_t* middlePercent, uint32_t* middleWeight) {
  const HighlightParams& h = gSession.PvPara2;
  if (brightPercent) *brightPercent = h.brightPercent;
  if (brightWeight) *brightWeight = h.brightWeight;
  if (darkPercent) *darkPercent = h.darkPercent;
  if (darkWeight) *darkWeight = h.darkWeight;
  if (middlePercent) *middlePercent = h.middlePercent;
  if (middleWeight) *middleWeight = h.middleWeight;
}

// Example: 1/100 s, ISO 100 and f/2 give 6.644 + 2 - 5 = 3.644, stored as 3643. Results outside
// the int16_t range wrap, because only the low 16 bits are kept.
void ComputeBrightnessValue(int16_t* out, float exposureTime, int32_t iso, float fNumber) {
  // The precisions are those of the device code: the iso term in double,
  // the time and aperture terms in single precision.
  const double a = std::log(static_cast<double>(iso) * 0.32);
  const float b = std::log(1.0f / exposureTime);
  const float c = std::log(fNumber * fNumber);
  // Converts the natural logarithms above to base 2.
  const double kInvLn2 = 1.4426950408889634;
  double v = b * kInvLn2;
  v = v + c * kInvLn2;
  v = v - a * kInvLn2;
  const double scaled = v * 1000.0;
  // Truncation toward zero into 32 bits; out-of-range values saturate
  // instead of being undefined.
  int32_t whole;
  // NaN fails both range comparisons below, so without this test it would reach the integer cast,
  // which is undefined for it.
  if (std::isnan(scaled)) {
    whole = 0;
  } else if (scaled >= 2147483647.0) {
    whole = INT32_MAX;
  } else if (scaled <= -2147483648.0) {
    whole = INT32_MIN;
  } else {
    whole = static_cast<int32_t>(scaled);
  }
  *out = static_cast<int16_t>(static_cast<uint32_t>(whole) & 0xFFFFu);
}

void ClassifySceneBrightness(uint8_t* outMaxBlur, uint8_t* outPercent, uint32_t* outWeight,
                             int32_t bv) {
  *outMaxBlur = 8;
  gSession.LevelStep = 2;
  // Only the stored copy is narrowed; the comparisons below use the full bv.
  gSession.BrightnessValue = static_cast<int16_t>(bv);
  const BrightnessThresholds& t = gSession.PvPara1;
  const HighlightParams& h = gSession.PvPara2;
  if (bv > t.t1) {
    gSession.SceneClass = kSceneBright;
    *outPercent = h.brightPercent;
    *outWeight = h.brightWeight;
  } else if (bv <= t.t4) {
    gSession.SceneClass = kSceneDark;
    *outPercent = h.darkPercent;
    *outWeight = h.darkWeight;
  } else {
    // The class stays middle across both ramps, even where the mixed values come close to the
    // bright or dark ones.
    gSession.SceneClass = kSceneMiddle;
    // Mixing avoids a jump at the class limits: at bv == t1 the upper weight is the whole span,
    // which yields exactly the bright values. Between t3 and t2 inclusive the middle values apply
    // unmixed.
    if (bv > t.t2) {
      *outPercent = static_cast<uint8_t>(
          MixClassValues(bv, t.t1, t.t2, h.brightPercent, h.middlePercent));
      *outWeight = static_cast<uint32_t>(
          MixClassValues(bv, t.t1, t.t2, h.brightWeight, h.middleWeight));
    } else if (bv >= t.t3) {
      *outPercent = h.middlePercent;
      *outWeight = h.middleWeight;
    } else {
      *outPercent = static_cast<uint8_t>(
          MixClassValues(bv, t.t3, t.t4, h.middlePercent, h.darkPercent));
      *outWeight = static_cast<uint32_t>(
          MixClassValues(bv, t.t3, t.t4, h.middleWeight, h.darkWeight));
    }
  }
}

void SetVirtualAperture(float fNumber, float focal) {
  gSession.FocalConstant = focal;
  // NaN is caught here because it would pass both limit comparisons unchanged.
  float v = (fNumber > 16.0f || std::isnan(fNumber)) ? 16.0f : fNumber;
  if (static_cast<double>(v) < 1.8) v = static_cast<float>(1.8);
  gSession.VirtualAperture = v;
}

// Depends on the scene class, so classification must have run first. The result is returned, not
// stored.
float ChooseVirtualAperture(uint16_t d) {
  const bool dark = gSession.SceneClass == kSceneDark;
  const float nearValue = dark ? 3.0f : 3.6f;
  const float farValue = dark ? 2.4f : 2.0f;
  // The offset turns the tests below into d < 20 and d > 70. The sum wraps at 16 bits, so d from
  // 65506 up also gives nearValue.
  const uint16_t shifted = static_cast<uint16_t>(d + 30);
  if (shifted < 50) return nearValue;
  if (shifted > 100) return farValue;
  const float df = static_cast<float>(d);
  // The factor 0.02 is 1 / (70 - 20). Outside the dark class, d = 45 gives (3.6 * 25 + 2.0 * 25) *
  // 0.02 = 2.8.
  return (nearValue * (70.0f - df) + farValue * (df - 20.0f)) * 0.02f;
}

void SelectBokehPattern(uint32_t type) {
  const uint8_t* mask = PatternMask(type);
  if (mask == nullptr) return;  // no such shape: keep the previous one
  // The session keeps the pointer, not a copy of the mask. Size and type change together with it
  // so that the fields describe one shape.
  gSession.pattern.mask = mask;
  gSession.pattern.maskWidth = kPatternMaskSide;
  gSession.pattern.maskHeight = kPatternMaskSide;
  gSession.pattern.patternType = type;
}

// mapWidth must not be zero. Example: pitch 1.5, width 4000 and mapWidth 800 give 7.5.
void SetPixelScale(float pitch, int32_t width, int32_t mapWidth) {
  gSession.PixelScale = (static_cast<float>(width) * pitch) / static_cast<float>(mapWidth);
}

uint16_t GetSceneClass() { return gSession.SceneClass; }

}  // namespace dmfoq

using namespace dmfoq;

extern "C" DMFOQ_API uint32_t dmFoq_ExposureInfo_Set(float fNumber, float exposureTime,
                                                     int32_t iso) {
  // Checked before anything is written, so a refused call leaves the earlier classification in
  // place. The logarithms need positive arguments.
  if (!IsPositiveNormal(fNumber) || !IsPositiveNormal(exposureTime) || iso <= 0)
    return DMFOQ_ERR_BAD_EXPOSURE;
  int16_t bv = 0;
  ComputeBrightnessValue(&bv, exposureTime, iso, fNumber);
  ClassifySceneBrightness(&gSession.maxBlur, &gSession.highlightPercent,
                          &gSession.highlightWeight, bv);
  return DMFOQ_OK;
}

// Refuses out-of-range values instead of limiting them, leaving the stored aperture and the user
// flag untouched.
extern "C" DMFOQ_API uint32_t dmFoq_VirtualCamPara_Set(float fNumber) {
  // NaN passes both comparisons and is stored as 16.0 by SetVirtualAperture.
  if (static_cast<double>(fNumber) < 1.8 || fNumber > 10.0f) return DMFOQ_ERR_BAD_FNUMBER;
  SetVirtualAperture(fNumber, 20.0f);
  gSession.apertureSetByUser = 1;
  return DMFOQ_OK;
}

extern "C" DMFOQ_API uint32_t dmFoq_PatternType_Set(uint32_t type) {
  SelectBokehPattern(type);
  // A type without a shape keeps the previous selection; the pattern kernels
  // are used only once some shape has been selected.
  if (gSession.pattern.mask != nullptr) gSession.patternSelected = 1;
  return DMFOQ_OK;
}

// Only mode 1 has an effect; other values are accepted and ignored, and dmFoq_Init switches the
// mode off again. Generation reads the flag at each call, so it also affects a capture that is
// already preprocessed.
extern "C" DMFOQ_API uint32_t dmFoq_SpeedMode_Set(uint32_t mode) {
  if (mode == 1) gSession.speedMode = 1;
  return DMFOQ_OK;
}

// dmFoq_Init does not reset these thresholds; its own classification uses whatever was set last.
extern "C" DMFOQ_API uint32_t dmFoq_PV_Para1_Set(int16_t t1, int16_t t2, int16_t t3, int16_t t4) {
  SetBrightnessThresholds(t1, t2, t3, t4);
  return DMFOQ_OK;
}

extern "C" DMFOQ_API uint32_t dmFoq_PV_Para1_Get(int32_t* t1, int32_t* t2, int32_t* t3,
                                                 int32_t* t4) {
  GetBrightnessThresholds(t1, t2, t3, t4);
  return DMFOQ_OK;
}

extern "C" DMFOQ_API uint32_t dmFoq_PV_Para2_Set(uint8_t brightPercent, uint8_t brightWeight,
                                                 uint8_t darkPercent, uint8_t darkWeight,
                                                 uint8_t middlePercent, uint8_t middleWeight) {
  SetHighlightParams(brightPercent, brightWeight, darkPercent, darkWeight, middlePercent,
                     middleWeight);
  return DMFOQ_OK;
}

extern "C" DMFOQ_API uint32_t dmFoq_PV_Para2_Get(uint32_t* brightPercent, uint32_t* brightWeight,
                                                 uint32_t* darkPercent, uint32_t* darkWeight,
                                                 uint32_t* middlePercent,
                                                 uint32_t* middleWeight) {
  GetHighlightParams(brightPercent, brightWeight, darkPercent, darkWeight, middlePercent,
                     middleWeight);
  return DMFOQ_OK;
}
