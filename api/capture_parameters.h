// Capture parameters and scene-brightness classification.
#ifndef DMFOQ_API_CAPTURE_PARAMETERS_H_
#define DMFOQ_API_CAPTURE_PARAMETERS_H_

#include <cstdint>

namespace dmfoq {

void SetBrightnessThresholds(int16_t t1, int16_t t2, int16_t t3, int16_t t4);
void GetBrightnessThresholds(int32_t* t1, int32_t* t2, int32_t* t3, int32_t* t4);
void SetHighlightParams(uint8_t brightPercent, uint8_t brightWeight, uint8_t darkPercent,
                        uint8_t darkWeight, uint8_t middlePercent, uint8_t middleWeight);
void GetHighlightParams(uint32_t* brightPercent, uint32_t* brightWeight, uint32_t* darkPercent,
                        uint32_t* darkWeight, uint32_t* middlePercent, uint32_t* middleWeight);

// Brightness value x 1000 (APEX: log2(1/t) + log2(N^2) - log2(0.32 iso)),
// truncated and kept as its low 16 bits.
void ComputeBrightnessValue(int16_t* out, float exposureTime, int32_t iso, float fNumber);

// Sets SceneClass, BrightnessValue and LevelStep; returns the maximum blur,
// highlight percent and weight of the class (interpolated between classes).
void ClassifySceneBrightness(uint8_t* outMaxBlur, uint8_t* outPercent, uint32_t* outWeight,
                             int32_t bv);

// Stores the focal constant and the f-number limited to 1.8 .. 16.0 (NaN -> 16).
void SetVirtualAperture(float fNumber, float focal);

// F-number chosen from the nearest distance (DistanceMap units).
float ChooseVirtualAperture(uint16_t nearestDistance);

// Points the session's pattern selection at shape `type`. A type without a
// shape keeps the previous selection.
void SelectBokehPattern(uint32_t type);

// Size of one disparity-map pixel in the calibration's length unit.
void SetPixelScale(float pitch, int32_t width, int32_t mapWidth);

uint16_t GetSceneClass();

}  // namespace dmfoq

#endif  // DMFOQ_API_CAPTURE_PARAMETERS_H_
