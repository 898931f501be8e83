// Choice of the calibration entry that matches a lens-actuator position.
//
// A table holds three entries measured at falling (or rising) distances, so
// their lens positions p0, p1, p2 are ordered. The boundaries between
// neighbours are the midpoints m01 = p1 + (p0 - p1)/2 and m12 = p2 + (p1 - p2)/2
// (integer division toward zero). Falling boundaries (m01 >= m12): above m01
// is entry 0, above m12 entry 1, else entry 2. Rising: above m12 is entry 2,
// above m01 entry 1, else entry 0.
#ifndef DMFOQ_CALIB_CALIBRATION_SELECT_H_
#define DMFOQ_CALIB_CALIBRATION_SELECT_H_

#include <cstdint>

namespace dmfoq {

// Index 0..2 for lensPosition given the three entry positions.
uint32_t ChooseEntryByLensPosition(const int32_t positions[3], int32_t lensPosition);

// Copies the version 1 record (464 bytes) matching lensPosition into out and
// returns its index within its set of three. After a single version 1 record
// it is entry 0. A 6-entry table holds two sets; condition above 22 chooses
// entries 3..5 when entry 3 has a distance. Reads the version 1 table only.
uint32_t SelectCalibrationEntry(uint8_t* out, int32_t lensPosition, int16_t condition);
uint32_t SelectCalibrationEntryWithIndex(uint8_t* out, uint32_t* index, int32_t lensPosition,
                                         int16_t condition);

// The same choice on a raw table of plain entries without the 5-byte head
// (466 or 514 bytes: one entry; 1398, 2796: version 1; 1542: version 3), the
// positions computed from each entry's own lens values. Any other size (or a
// null table) leaves *index at 65535. Returns 0.
uint32_t SelectTableEntryIndex(uint16_t* index, const uint8_t* entries, uint32_t size,
                               int32_t lensPosition);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CALIBRATION_SELECT_H_
