#include "calib/calibration_state.h"

namespace dmfoq {

uint8_t CalibTableV1[kMaxEntriesV1 * kEntrySizeV1];
uint8_t CalibTableV3[kMaxEntriesV3 * kEntrySizeV3];
uint32_t CalibEntryCount = kCalibUnset;
uint32_t CalibVersion = kCalibUnset;
uint32_t CalibBlobSize = 0;
int32_t LensPositions[3];
uint8_t SubstituteThirdEntry = 0;
const char kCalibParserVersion[kParserVersionFieldSize] = "1.22";

}  // namespace dmfoq
