// A plain version 1 calibration record (464 bytes) built from four camera
// values, for captures that come without the module's own calibration.
#ifndef DMFOQ_TOOLS_REFOCUS_CALIB_V1_H_
#define DMFOQ_TOOLS_REFOCUS_CALIB_V1_H_

#include <cstdint>
#include <vector>

namespace refocus {

struct CameraValues {
  float focalLength = 3.5f;      // main lens focal length, mm
  float pixelPitch = 0.00112f;   // sensor pixel pitch at calibrationWidth, mm
  uint16_t calibrationWidth = 4208;
  // Distance between the two cameras. Distances come out in its unit, and
  // the lens model reads them as centimetres.
  float baseline = 1.0f;
};

// Camera A at the origin, camera B shifted by the baseline along x; both
// with identity intrinsics, which is all the baseline derivation reads.
std::vector<uint8_t> BuildPlainRecordV1(const CameraValues& values);

}  // namespace refocus

#endif
