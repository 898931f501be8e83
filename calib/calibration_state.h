// Process-wide state of the calibration reader: the entry tables that the
// last parse filled and what is known about that parse. Static storage, no
// allocation, no lock (one session call at a time). Each parse overwrites
// only what it parses: entries beyond the current count and LensPositions
// after a single-record container keep the values of an earlier parse.
#ifndef DMFOQ_CALIB_CALIBRATION_STATE_H_
#define DMFOQ_CALIB_CALIBRATION_STATE_H_

#include <cstdint>

#include "calib/calibration_record.h"

namespace dmfoq {

constexpr uint32_t kMaxEntriesV1 = 6;
constexpr uint32_t kMaxEntriesV3 = 3;
constexpr uint32_t kCalibUnset = 0xFFFFFFFFu;

extern uint8_t CalibTableV1[kMaxEntriesV1 * kEntrySizeV1];  // u8 id, u8 distanceTenths, record
extern uint8_t CalibTableV3[kMaxEntriesV3 * kEntrySizeV3];
extern uint32_t CalibEntryCount;  // 1, 3 or 6 after a successful parse
extern uint32_t CalibVersion;     // 1 or 3 after a successful parse
extern uint32_t CalibBlobSize;    // size of the last container of a recognised size
extern int32_t LensPositions[3];  // entries 0..2 of the last table container
extern uint8_t SubstituteThirdEntry;

// The parser's version text, zero-padded to 256 bytes.
constexpr uint32_t kParserVersionFieldSize = 256;
extern const char kCalibParserVersion[kParserVersionFieldSize];

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CALIBRATION_STATE_H_
