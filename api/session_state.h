// The one process-wide session of the library. There is no handle: every
// exported function works on gSession. Only the calling thread writes it;
// worker threads read it.
#ifndef DMFOQ_API_SESSION_STATE_H_
#define DMFOQ_API_SESSION_STATE_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmfoq {

// Selected bokeh shape: one of the 34 x 34 pattern masks.
struct PatternSelection {
  const uint8_t* mask = nullptr;
  uint16_t maskWidth = 0;
  uint16_t maskHeight = 0;
  uint32_t patternType = 0;
};

// Brightness thresholds T1 > T2 > T3 > T4, brightness value x 1000.
struct BrightnessThresholds {
  int16_t t1 = 3500, t2 = 1000, t3 = -1000, t4 = -3000;
};

// Highlight percent and weight per scene class.
struct HighlightParams {
  uint8_t brightPercent = 10, brightWeight = 25;
  uint8_t darkPercent = 20, darkWeight = 100;
  uint8_t middlePercent = 1, middleWeight = 10;
};

enum SceneClassValue : uint16_t { kSceneBright = 0, kSceneDark = 1, kSceneMiddle = 2 };

struct SessionState {
  // Full-size YCbCr 4:4:4 input: borrowed from the caller, or the session's
  // own copy of an NV21 input when inputOwned is set (see ReleaseInputImage).
  uint8_t* inputImage = nullptr;
  uint8_t inputOwned = 0;
  // Set by a preprocessing call that returned 0; cleared when one starts, by
  // dmFoq_Init and by dmFoq_Close. Generation refuses without it: after a
  // failed call the session's image may be one the caller has freed (the
  // earlier capture's image is borrowed only until the next preprocessing
  // call, the failed call's not at all), and its maps and levels belong to
  // no image.
  uint8_t captureReady = 0;

  uint16_t fullWidth = 0, fullHeight = 0;
  uint16_t workWidth = 0, workHeight = 0;
  uint16_t smallWidth = 0, smallHeight = 0;

  std::vector<uint8_t> halfImage;  // (fullWidth/2) x (fullHeight/2) 4:4:4
  uint8_t halfImageValid = 0;
  std::vector<uint16_t> distanceMap;   // workWidth x workHeight
  std::vector<uint8_t> depthEdgeMask;  // workWidth x workHeight
  uint16_t maxDistance = 0, minDistance = 0;

  // Camera values of the chosen calibration record.
  uint16_t calibrationWidth = 0;
  float focalLength = 0.0f;
  float pixelPitch = 0.0f;
  float StereoBaselineScaled = 19.6f;  // ten times the stereo baseline
  uint8_t isFourByThree = 1;           // AspectFlag

  uint8_t maxBlur = 0;
  uint8_t highlightPercent = 0;
  uint32_t highlightWeight = 0;
  uint16_t SceneClass = 0;
  int16_t BrightnessValue = 0;
  uint8_t LevelStep = 3;

  BrightnessThresholds PvPara1;
  HighlightParams PvPara2;

  float VirtualAperture = 1.8f;
  float FocalConstant = 20.0f;
  uint8_t apertureSetByUser = 0;
  uint8_t patternSelected = 0;
  PatternSelection pattern;
  // Read by preprocessing for the working size and the level families, and
  // by each generating call for the composition and the 1080-line route.
  // Only dmFoq_Init clears it, and Init ends the capture, so a speed-mode
  // capture is always generated in speed mode; a normal capture generated
  // after speed mode was turned on has all three families to compose from.
  uint8_t speedMode = 0;
  float PixelScale = 0.0f;
};

extern SessionState gSession;

// Releases an owned input copy (delete[]) or forgets a borrowed one, then
// clears inputImage and inputOwned.
void ReleaseInputImage();

// Replaces StereoBaselineScaled; 4101 unless value is a positive normal float.
uint32_t SetStereoBaselineScaled(float value);

}  // namespace dmfoq

#endif  // DMFOQ_API_SESSION_STATE_H_
