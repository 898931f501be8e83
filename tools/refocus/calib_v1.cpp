#include "calib_v1.h"

#include <cstring>

namespace refocus {
namespace {

void PutF32(std::vector<uint8_t>& r, size_t offset, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) r[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Offsets of the version 1 record (little-endian).
constexpr size_t kProjectionA = 36, kProjectionB = 268, kCalibrationWidth = 320,
                 kPixelPitch = 324, kFocalLength = 336, kCalibrationDistance = 340;

}  // namespace

std::vector<uint8_t> BuildPlainRecordV1(const CameraValues& v) {
  std::vector<uint8_t> r(464, 0);
  const float a[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const float b[12] = {1, 0, 0, -v.baseline, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) {
    PutF32(r, kProjectionA + 4 * i, a[i]);
    PutF32(r, kProjectionB + 4 * i, b[i]);
  }
  r[kCalibrationWidth] = static_cast<uint8_t>(v.calibrationWidth);
  r[kCalibrationWidth + 1] = static_cast<uint8_t>(v.calibrationWidth >> 8);
  PutF32(r, kPixelPitch, v.pixelPitch);
  PutF32(r, kFocalLength, v.focalLength);
  PutF32(r, kCalibrationDistance, 400.0f);
  return r;
}

}  // namespace refocus
