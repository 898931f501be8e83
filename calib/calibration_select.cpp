#include "calib/calibration_select.h"

#include <cstring>

#include "calib/calibration_record.h"
#include "calib/calibration_state.h"

namespace dmfoq {

namespace {

// p_b + (p_a - p_b)/2 in 64 bits: the difference of two saturated positions
// does not fit 32 bits; the midpoint always does.
int64_t Midpoint(int32_t a, int32_t b) {
  return static_cast<int64_t>(b) + (static_cast<int64_t>(a) - b) / 2;
}

uint32_t ChooseSetIndex(uint32_t* setStart, int32_t lensPosition, int16_t condition) {
  *setStart = 0;
  if (CalibBlobSize == 464 || CalibBlobSize == 466 || CalibBlobSize == 496) return 0;
  if (condition > 22 && CalibTableV1[3 * kEntrySizeV1 + 1] != 0) *setStart = 3;
  return ChooseEntryByLensPosition(LensPositions, lensPosition);
}

}  // namespace

uint32_t ChooseEntryByLensPosition(const int32_t positions[3], int32_t lensPosition) {
  const int64_t m01 = Midpoint(positions[0], positions[1]);
  const int64_t m12 = Midpoint(positions[1], positions[2]);
  if (m01 >= m12) {
    if (lensPosition > m01) return 0;
    return lensPosition > m12 ? 1 : 2;
  }
  if (lensPosition > m12) return 2;
  return lensPosition > m01 ? 1 : 0;
}

uint32_t SelectCalibrationEntry(uint8_t* out, int32_t lensPosition, int16_t condition) {
  uint32_t setStart = 0;
  const uint32_t index = ChooseSetIndex(&setStart, lensPosition, condition);
  CopyCalibrationEntryV1(out, setStart + index, CalibTableV1);
  return index;
}

uint32_t SelectCalibrationEntryWithIndex(uint8_t* out, uint32_t* index, int32_t lensPosition,
                                         int16_t condition) {
  *index = SelectCalibrationEntry(out, lensPosition, condition);
  return 0;
}

uint32_t SelectTableEntryIndex(uint16_t* index, const uint8_t* entries, uint32_t size,
                               int32_t lensPosition) {
  *index = 65535;
  if (entries == nullptr) return 0;
  if (size == kEntrySizeV1 || size == kEntrySizeV3) {
    *index = 0;
    return 0;
  }
  const CalibrationRecordLayout* layout;
  uint32_t entrySize;
  if (size == 3 * kEntrySizeV1 || size == 6 * kEntrySizeV1) {
    layout = &kRecordLayoutV1;
    entrySize = kEntrySizeV1;
  } else if (size == 3 * kEntrySizeV3) {
    layout = &kRecordLayoutV3;
    entrySize = kEntrySizeV3;
  } else {
    return 0;
  }
  int32_t positions[3];
  for (uint32_t e = 0; e < 3; ++e) {
    const uint8_t* record = entries + e * entrySize + kEntryHeadSize;
    const float distance = ReadF32LE(record + layout->calibrationDistance);
    const float u = static_cast<float>(TruncateToU32(distance) & 0xFFFFu);
    positions[e] = ComputeLensPosition(u, ReadF32LE(record + layout->focalLength),
                                       ReadF32LE(record + layout->lensStepScale),
                                       ReadF32LE(record + layout->lensStepOffset));
  }
  *index = static_cast<uint16_t>(ChooseEntryByLensPosition(positions, lensPosition));
  return 0;
}

}  // namespace dmfoq
