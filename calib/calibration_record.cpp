#include "calib/calibration_record.h"

#include <cmath>

#include "dmFoq.h"

namespace dmfoq {

uint32_t TruncateToU32(float v) {
  if (!(v > 0.0f)) return 0;  // zero, negative or NaN
  if (v >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(v);
}

int32_t TruncateToI32(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

uint8_t DistanceTenthsOfRecord(const uint8_t* record, const CalibrationRecordLayout& layout) {
  const float distance = ReadF32LE(record + layout.calibrationDistance);
  return static_cast<uint8_t>(TruncateToU32(distance * 0.1f));
}

int32_t ComputeLensPosition(float u, float focalLength, float stepScale, float stepOffset) {
  // One rounding per operation, in this order (no contraction into FMA).
  const float product = u * focalLength;
  const float v = product / (u - focalLength);
  const float extension = (v - focalLength) * stepScale;
  return TruncateToI32(stepOffset + extension);
}

uint32_t ValidateCalibrationRecordV3(const uint8_t* record) {
  const uint32_t revision = ReadU16LE(record + kRecordRevisionOffset);
  const uint32_t referenceTag = ReadU16LE(record + kReferenceTagOffset);
  const int32_t tagA = ReadI32LE(record + kBlockTagAOffset);
  const int32_t tagB = ReadI32LE(record + kBlockTagBOffset);
  if (revision < 2) return DMFOQ_CALIB_ERR_REVISION;
  if (referenceTag != static_cast<uint32_t>(tagA) && referenceTag != static_cast<uint32_t>(tagB))
    return DMFOQ_CALIB_ERR_REFERENCE_TAG;
  if (tagA < 1) return DMFOQ_CALIB_ERR_BLOCK_TAG_A;
  if (tagB < 1) return DMFOQ_CALIB_ERR_BLOCK_TAG_B;
  return 0;
}

uint32_t CopyCalibrationEntryV1(uint8_t* out, uint32_t index, const uint8_t* table) {
  if (index >= 6) return DMFOQ_CALIB_ERR_SIZE;
  std::memcpy(out, table + static_cast<size_t>(index) * kEntrySizeV1 + kEntryHeadSize,
              kRecordSizeV1);
  return 0;
}

uint32_t CopyCalibrationEntryV3(uint8_t* out, uint32_t index, const uint8_t* table) {
  if (index >= 3) return DMFOQ_CALIB_ERR_SIZE;
  std::memcpy(out, table + static_cast<size_t>(index) * kEntrySizeV3 + kEntryHeadSize,
              kRecordSizeV3);
  return 0;
}

}  // namespace dmfoq
