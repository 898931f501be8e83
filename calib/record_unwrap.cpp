#include "calib/record_unwrap.h"

namespace dmfoq {

// Placeholder until the cipher lands: every unwrap fails.
int32_t UnwrapCalibrationRecordV1(uint8_t*, const uint8_t*, const uint8_t*) { return -1; }
int32_t UnwrapCalibrationRecordV3(uint8_t*, const uint8_t*, const uint8_t*) { return -1; }
void CipherRecordWordsOnUnwrap(uint8_t*, const uint8_t*, uint32_t, const uint32_t*) {}
const uint32_t* RecordCipherPositions() {
  static const uint32_t kPositions[4] = {0, 1, 2, 3};
  return kPositions;
}
void ExchangeRecordFieldsV1(uint8_t*) {}
void ExchangeRecordFieldsV3(uint8_t*) {}

}  // namespace dmfoq
