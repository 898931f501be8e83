// Calibration record layouts and the field readers shared by the container
// reader, the entry choice and the session opening.
//
// Version 1 record, 464 bytes (two halves of 232):
//    36  12 x f32 projectionA (row-major 3x4)    268  12 x f32 projectionB
//   320  u16 calibrationWidth   324 f32 pixelPitch   328 f32 lensStepScale
//   332  f32 lensStepOffset     336 f32 focalLength  340 f32 calibrationDistance
//   230, 462: check words of the wrapped form, 0 in a plain record.
// Version 3 record, 512 bytes (4-byte head, camera blocks at 4 and 244):
//     0  u16 recordRevision     2 u16 referenceTag   4 i32 blockTagA
//    44  12 x f32 projectionA   244 i32 blockTagB    284 12 x f32 projectionB
//   340  u16 calibrationWidth   344 f32 pixelPitch   348 f32 lensStepScale
//   352  f32 lensStepOffset     356 f32 focalLength  360 f32 calibrationDistance
//   504..511: cleared word and check words of the wrapped form.
// An entry is a record behind a 2-byte head: u8 id, u8 distanceTenths.
// Everything is little-endian; floats are IEEE-754 binary32.
#ifndef DMFOQ_CALIB_CALIBRATION_RECORD_H_
#define DMFOQ_CALIB_CALIBRATION_RECORD_H_

#include <cstdint>
#include <cstring>

namespace dmfoq {

// Offsets of the fields that the library reads, for one record version.
struct CalibrationRecordLayout {
  uint32_t recordSize;
  uint32_t projectionA, projectionB;
  uint32_t calibrationWidth, pixelPitch, lensStepScale, lensStepOffset;
  uint32_t focalLength, calibrationDistance;
};

constexpr CalibrationRecordLayout kRecordLayoutV1 = {464, 36, 268, 320, 324, 328, 332, 336, 340};
constexpr CalibrationRecordLayout kRecordLayoutV3 = {512, 44, 284, 340, 344, 348, 352, 356, 360};

constexpr uint32_t kRecordSizeV1 = 464;
constexpr uint32_t kRecordSizeV3 = 512;
constexpr uint32_t kWrappedRecordSizeV1 = 496;
constexpr uint32_t kWrappedRecordSizeV3 = 544;
constexpr uint32_t kEntryHeadSize = 2;
constexpr uint32_t kEntrySizeV1 = kEntryHeadSize + kRecordSizeV1;                // 466
constexpr uint32_t kEntrySizeV3 = kEntryHeadSize + kRecordSizeV3;                // 514
constexpr uint32_t kWrappedEntrySizeV1 = kEntryHeadSize + kWrappedRecordSizeV1;  // 498
constexpr uint32_t kWrappedEntrySizeV3 = kEntryHeadSize + kWrappedRecordSizeV3;  // 546
constexpr uint32_t kTableHeadSize = 5;  // carried by table containers, never read

// Version 3 head fields.
constexpr uint32_t kRecordRevisionOffset = 0;
constexpr uint32_t kReferenceTagOffset = 2;
constexpr uint32_t kBlockTagAOffset = 4;
constexpr uint32_t kBlockTagBOffset = 244;

inline uint16_t ReadU16LE(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t ReadU32LE(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t ReadI32LE(const uint8_t* p) {
  const uint32_t u = ReadU32LE(p);
  int32_t v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

inline float ReadF32LE(const uint8_t* p) {
  const uint32_t u = ReadU32LE(p);
  float v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Float to integer by truncation toward zero. Values the target type cannot
// hold saturate and NaN gives 0, as the device's conversion instruction does;
// a record is outside data, so no value may reach an undefined conversion.
uint32_t TruncateToU32(float v);
int32_t TruncateToI32(float v);

// The entry head's distanceTenths of a single record: calibrationDistance
// times 0.1f, truncated, low 8 bits.
uint8_t DistanceTenthsOfRecord(const uint8_t* record, const CalibrationRecordLayout& layout);

// Thin-lens actuator position for object distance u (single precision):
// v = u f / (u - f), position = o + (v - f) s, truncated toward zero.
int32_t ComputeLensPosition(float u, float focalLength, float stepScale, float stepOffset);

// Version 3 field checks, in this order: recordRevision < 2 -> 0x6005,
// referenceTag equal to neither block tag -> 0x6006, blockTagA < 1 -> 0x6007,
// blockTagB < 1 -> 0x6008; 0 when all pass.
uint32_t ValidateCalibrationRecordV3(const uint8_t* record);

// Copy the record (464 or 512 bytes) of entry `index` of a table of 466- or
// 514-byte entries, skipping the entry head. No container has more than six
// version 1 or three version 3 entries; a larger index writes nothing and
// returns 0x6002.
uint32_t CopyCalibrationEntryV1(uint8_t* out, uint32_t index, const uint8_t* table);
uint32_t CopyCalibrationEntryV3(uint8_t* out, uint32_t index, const uint8_t* table);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CALIBRATION_RECORD_H_
