// Record-family parsers of the calibration reader: they fill the static
// entry tables from a container of a recognised size.
#include <cstring>

#include "calib/calibration_container.h"
#include "calib/calibration_record.h"
#include "calib/calibration_state.h"
#include "calib/record_unwrap.h"
#include "dmFoq.h"

namespace dmfoq {

namespace {

// Entry 0 of a table from one record: id 0, distanceTenths from the record.
void StoreSingleRecord(uint8_t* table, const uint8_t* record,
                       const CalibrationRecordLayout& layout) {
  table[0] = 0;
  table[1] = DistanceTenthsOfRecord(record, layout);
  std::memcpy(table + kEntryHeadSize, record, layout.recordSize);
}

void StoreEntry(uint8_t* entry, uint8_t id, uint8_t distanceTenths, const uint8_t* record,
                uint32_t recordSize) {
  entry[0] = id;
  entry[1] = distanceTenths;
  std::memcpy(entry + kEntryHeadSize, record, recordSize);
}

// Lens positions of entries 0..2 with the lens values of entry 0's record.
void ComputeLensPositions(const uint8_t* table, uint32_t entrySize,
                          const CalibrationRecordLayout& layout) {
  const uint8_t* record0 = table + kEntryHeadSize;
  const float f = ReadF32LE(record0 + layout.focalLength);
  const float s = ReadF32LE(record0 + layout.lensStepScale);
  const float o = ReadF32LE(record0 + layout.lensStepOffset);
  for (uint32_t e = 0; e < 3; ++e) {
    const float u = static_cast<float>(10 * table[e * entrySize + 1]);
    LensPositions[e] = ComputeLensPosition(u, f, s, o);
  }
}

// Distances must not increase from entry 0 to entry 2; plain comparisons, so
// a NaN distance passes.
bool DistancesNonIncreasingV3() {
  float d[3];
  for (uint32_t e = 0; e < 3; ++e)
    d[e] = ReadF32LE(CalibTableV3 + e * kEntrySizeV3 + kEntryHeadSize +
                     kRecordLayoutV3.calibrationDistance);
  return !(d[1] > d[0] || d[2] > d[0] || d[2] > d[1]);
}

uint32_t ParseWrappedTableV1(const uint8_t* data, uint32_t count, const uint8_t* key) {
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* entry = data + kTableHeadSize + k * kWrappedEntrySizeV1;
    // Unwrapped into scratch so that a failing record leaves its slot as it was.
    uint8_t record[kRecordSizeV1];
    if (UnwrapCalibrationRecordV1(record, entry + kEntryHeadSize, key) != 0)
      return DMFOQ_CALIB_ERR_UNWRAP;
    StoreEntry(CalibTableV1 + k * kEntrySizeV1, entry[0], entry[1], record, kRecordSizeV1);
  }
  return 0;
}

uint32_t ParseWrappedTableV3(const uint8_t* data, const uint8_t* key) {
  for (uint32_t k = 0; k < 3; ++k) {
    const uint8_t* entry = data + kTableHeadSize + k * kWrappedEntrySizeV3;
    uint8_t* slot = CalibTableV3 + k * kEntrySizeV3;
    uint8_t record[kRecordSizeV3];
    const int32_t unwrapped = UnwrapCalibrationRecordV3(record, entry + kEntryHeadSize, key);
    if (k == 2 && SubstituteThirdEntry != 0) {
      // The third record is unwrapped but not used: entry 1 stands in for it.
      const uint8_t* second = CalibTableV3 + kEntrySizeV3;
      StoreEntry(slot, second[0], 40, second + kEntryHeadSize, kRecordSizeV3);
    } else {
      if (unwrapped != 0) return DMFOQ_CALIB_ERR_UNWRAP;
      StoreEntry(slot, entry[0], entry[1], record, kRecordSizeV3);
    }
    const uint32_t status = ValidateCalibrationRecordV3(slot + kEntryHeadSize);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

uint32_t ParseCalibrationRecordV1(const uint8_t* data, uint32_t size, const uint8_t* key) {
  uint32_t count = 0;
  switch (size) {
    case 464:
    case 466:
      StoreSingleRecord(CalibTableV1, data, kRecordLayoutV1);
      CalibEntryCount = 1;
      return 0;
    case 496: {
      uint8_t record[kRecordSizeV1];
      if (UnwrapCalibrationRecordV1(record, data, key) != 0) return DMFOQ_CALIB_ERR_UNWRAP;
      StoreSingleRecord(CalibTableV1, record, kRecordLayoutV1);
      CalibEntryCount = 1;
      return 0;
    }
    case 1403:
    case 2801:
      count = size == 1403 ? 3 : 6;
      std::memcpy(CalibTableV1, data + kTableHeadSize, count * kEntrySizeV1);
      break;
    case 1499:
    case 2993: {
      count = size == 1499 ? 3 : 6;
      const uint32_t status = ParseWrappedTableV1(data, count, key);
      if (status != 0) return status;
      break;
    }
    default:
      return DMFOQ_CALIB_ERR_SIZE;
  }
  CalibEntryCount = count;
  ComputeLensPositions(CalibTableV1, kEntrySizeV1, kRecordLayoutV1);
  return 0;
}

uint32_t ParseCalibrationRecordV3(const uint8_t* data, uint32_t size, const uint8_t* key) {
  switch (size) {
    case 512:
    case 514: {
      // Stored first, then checked: a rejected record stays in the table.
      StoreSingleRecord(CalibTableV3, data, kRecordLayoutV3);
      const uint32_t status = ValidateCalibrationRecordV3(CalibTableV3 + kEntryHeadSize);
      if (status != 0) return status;
      CalibEntryCount = 1;
      return 0;
    }
    case 544: {
      // The wrapped single record is trusted through its check words alone.
      uint8_t record[kRecordSizeV3];
      if (UnwrapCalibrationRecordV3(record, data, key) != 0) return DMFOQ_CALIB_ERR_UNWRAP;
      StoreSingleRecord(CalibTableV3, record, kRecordLayoutV3);
      CalibEntryCount = 1;
      return 0;
    }
    case 1547:
      std::memcpy(CalibTableV3, data + kTableHeadSize, 3 * kEntrySizeV3);
      break;
    case 1643: {
      const uint32_t status = ParseWrappedTableV3(data, key);
      if (status != 0) return status;
      break;
    }
    default:
      return DMFOQ_CALIB_ERR_SIZE;
  }
  if (!DistancesNonIncreasingV3()) return DMFOQ_CALIB_ERR_ORDER;
  CalibEntryCount = 3;
  ComputeLensPositions(CalibTableV3, kEntrySizeV3, kRecordLayoutV3);
  return 0;
}

}  // namespace dmfoq
