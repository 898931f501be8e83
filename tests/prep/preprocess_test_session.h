// Session set-up for tests that drive the preprocessing entry points: the
// camera values of a plain module written straight into gSession (as an
// opened session would hold them), and a full reset afterwards.
#ifndef DMFOQ_TESTS_PREP_PREPROCESS_TEST_SESSION_H_
#define DMFOQ_TESTS_PREP_PREPROCESS_TEST_SESSION_H_

#include <gtest/gtest.h>

#include <cstdint>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "render/level_storage.h"

namespace dmfoq {

class PreprocessSession : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    ReleaseInputImage();
    ReleaseLevelResources();
    gSession = SessionState{};
  }

  // Focal 3.5, baseline 10 (scaled 100), pitch 0.00112, calibration width
  // 4208; the default scene class (brightness value 1000).
  static void Open(uint16_t width, uint16_t height) {
    SessionState& s = gSession;
    s.fullWidth = width;
    s.fullHeight = height;
    s.isFourByThree = height == (width / 4) * 3;
    s.calibrationWidth = 4208;
    s.focalLength = 3.5f;
    s.pixelPitch = 0.00112f;
    s.StereoBaselineScaled = 100.0f;
    ClassifySceneBrightness(&s.maxBlur, &s.highlightPercent, &s.highlightWeight, 1000);
  }
};

}  // namespace dmfoq

#endif  // DMFOQ_TESTS_PREP_PREPROCESS_TEST_SESSION_H_
