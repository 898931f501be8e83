// A copy of the calibration reader's static state, to show what a call
// changed or left alone.
#ifndef DMFOQ_TESTS_COMMON_CALIBRATION_STATE_SNAPSHOT_H_
#define DMFOQ_TESTS_COMMON_CALIBRATION_STATE_SNAPSHOT_H_

#include <cstring>
#include <vector>

#include "calib/calibration_state.h"

namespace calibtest {

struct CalibStateSnapshot {
  std::vector<uint8_t> tableV1, tableV3;
  uint32_t count, version, blobSize;
  int32_t lens[3];

  static CalibStateSnapshot Take() {
    using namespace dmfoq;
    CalibStateSnapshot s;
    s.tableV1.assign(CalibTableV1, CalibTableV1 + sizeof CalibTableV1);
    s.tableV3.assign(CalibTableV3, CalibTableV3 + sizeof CalibTableV3);
    s.count = CalibEntryCount;
    s.version = CalibVersion;
    s.blobSize = CalibBlobSize;
    std::memcpy(s.lens, LensPositions, sizeof s.lens);
    return s;
  }
  bool operator==(const CalibStateSnapshot& o) const {
    return tableV1 == o.tableV1 && tableV3 == o.tableV3 && count == o.count &&
           version == o.version && blobSize == o.blobSize &&
           std::memcmp(lens, o.lens, sizeof lens) == 0;
  }
};

// Marks the whole state with recognisable values.
inline void ScribbleCalibState() {
  using namespace dmfoq;
  std::memset(CalibTableV1, 0xC1, sizeof CalibTableV1);
  std::memset(CalibTableV3, 0xC3, sizeof CalibTableV3);
  CalibEntryCount = 77;
  CalibVersion = 88;
  CalibBlobSize = 99;
  LensPositions[0] = -1;
  LensPositions[1] = -2;
  LensPositions[2] = -3;
  SubstituteThirdEntry = 0;
}

}  // namespace calibtest

#endif  // DMFOQ_TESTS_COMMON_CALIBRATION_STATE_SNAPSHOT_H_
