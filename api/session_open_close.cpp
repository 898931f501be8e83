// Opening and closing the session: dmFoq_Init reads the camera module's
// calibration into the session, dmFoq_Close releases the session's memory.
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "calib/calibration_container.h"
#include "calib/calibration_record.h"
#include "dmFoq.h"
#include "geometry/stereo_baseline.h"
#include "render/level_storage.h"

namespace dmfoq {
namespace {

// The full size is kept in 16 bits.
constexpr int32_t kMaxImageSide = 65535;

// Brightness value that a fresh session is classified with (middle class
// with the default thresholds).
constexpr int32_t kDefaultBrightnessValue = 1000;

void WidenProjection(double out[12], const uint8_t* p) {
  for (int i = 0; i < 12; ++i) out[i] = static_cast<double>(ReadF32LE(p + 4 * i));
}

template <typename T>
void ReleaseVector(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace
}  // namespace dmfoq

using namespace dmfoq;

extern "C" DMFOQ_API uint32_t dmFoq_Init(const uint8_t* calib, uint32_t calibSize, int32_t width,
                                         int32_t height, const uint8_t* keyOrDump,
                                         int32_t keyOrDumpLen) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
    return DMFOQ_ERR_BAD_SIZE;
  // Recorded before parsing: it reflects the new size even when parsing fails.
  gSession.isFourByThree = height == (width / 4) * 3 ? 1 : 0;

  uint8_t* table = nullptr;
  uint32_t version = 0, count = 0;
  const uint32_t status =
      LoadCalibration(&table, &version, &count, calib, calibSize, keyOrDump, keyOrDumpLen);
  if (status != 0) return status;

  // Only entry 0 is read; its record starts after the 2-byte entry head.
  const uint8_t* record = table + kEntryHeadSize;
  const CalibrationRecordLayout& layout = version == 1 ? kRecordLayoutV1 : kRecordLayoutV3;
  gSession.calibrationWidth = ReadU16LE(record + layout.calibrationWidth);
  gSession.pixelPitch = ReadF32LE(record + layout.pixelPitch);
  gSession.focalLength = ReadF32LE(record + layout.focalLength);
  double projectionA[12], projectionB[12];
  WidenProjection(projectionA, record + layout.projectionA);
  WidenProjection(projectionB, record + layout.projectionB);

  gSession.fullWidth = static_cast<uint16_t>(width);
  gSession.fullHeight = static_cast<uint16_t>(height);
  ClassifySceneBrightness(&gSession.maxBlur, &gSession.highlightPercent,
                          &gSession.highlightWeight, kDefaultBrightnessValue);

  // A degenerate calibration gives 0 or NaN. It is stored as computed;
  // nothing here divides by it.
  double baseline = 0.0;
  ComputeBaselineFromProjections(&baseline, projectionA, projectionB);

  ReleaseInputImage();
  gSession.captureReady = 0;
  gSession.apertureSetByUser = 0;
  gSession.patternSelected = 0;
  gSession.speedMode = 0;
  gSession.halfImageValid = 0;
  gSession.maxDistance = 0;
  gSession.minDistance = 0;

  gSession.StereoBaselineScaled = static_cast<float>(baseline) * 10.0f;
  return DMFOQ_OK;
}

extern "C" DMFOQ_API uint32_t dmFoq_Close(void) {
  ReleaseVector(gSession.distanceMap);
  ReleaseVector(gSession.depthEdgeMask);
  ReleaseVector(gSession.halfImage);
  ReleaseInputImage();
  gSession.captureReady = 0;
  ReleaseLevelResources();
  return DMFOQ_OK;
}
