// Reader of calibration containers: key choice, layout recognition by size,
// unwrapping of wrapped records, the version 3 checks and the static entry
// tables of calibration_state.h.
//
// Layouts, recognised by the blob size alone (entries: u8 id, u8
// distanceTenths, record; tables start with a 5-byte head that is not read):
//   464 / 466   one plain v1 record (466: two trailing bytes ignored)
//   496         one wrapped v1 record
//   1403 / 2801 3 / 6 plain v1 entries of 466     1499 / 2993 wrapped, 498
//   512 / 514   one plain v3 record                544 one wrapped v3 record
//   1547        3 plain v3 entries of 514          1643 wrapped, 546
// The key: none given -> the built-in key; 32 bytes -> that key; otherwise
// derived from the module memory dump of that length. With no blob the
// container is taken from a 4096- or 8192-byte dump.
#ifndef DMFOQ_CALIB_CALIBRATION_CONTAINER_H_
#define DMFOQ_CALIB_CALIBRATION_CONTAINER_H_

#include <cstdint>

namespace dmfoq {

bool IsCalibrationSizeV1(uint32_t size);
bool IsCalibrationSizeV3(uint32_t size);

// Parses the container and hands out the filled table (entry 0's head; the
// record starts 2 bytes further), its version and entry count. On failure
// returns the parser's code and writes nothing. Reads at most `size` bytes
// of blob and at most keyLen bytes of keyOrDump; a negative keyLen is a
// length that no key or dump has.
uint32_t LoadCalibration(uint8_t** table, uint32_t* version, uint32_t* count, const uint8_t* blob,
                         uint32_t size, const uint8_t* keyOrDump, int32_t keyLen);

// Key choice, optional extraction from a dump, size dispatch. Sets
// CalibBlobSize for every recognised size (also when parsing then fails)
// and CalibVersion on success.
uint32_t ParseCalibrationContainer(const uint8_t* blob, uint32_t size, const uint8_t* keyOrDump,
                                   uint32_t keyLen);

// One layout family each, into CalibTableV1 / CalibTableV3. key: 32 bytes,
// read only for wrapped sizes. 0x6002 for a size of another family.
uint32_t ParseCalibrationRecordV1(const uint8_t* data, uint32_t size, const uint8_t* key);
uint32_t ParseCalibrationRecordV3(const uint8_t* data, uint32_t size, const uint8_t* key);

// Parses the container and copies the record of entry 0 (464 or 512 bytes)
// to out, its size to *outSize. out must hold 512 bytes.
uint32_t GetFirstCalibrationRecord(uint8_t* out, uint32_t* outSize, const uint8_t* blob,
                                   uint32_t size, const uint8_t* keyOrDump, int32_t keyLen);

// Copies the 256-byte version field ("1.22", zero-padded); 0x6001 when buf is
// null or size < 256.
uint32_t GetCalibrationParserVersion(char* buf, int32_t size);

// CalibVersion of the last successful parse (0xFFFFFFFF before any).
uint32_t GetCalibrationVersion(uint32_t* out);

// Non-zero: the third entry of a 1643-byte container is replaced by a copy
// of the second with distanceTenths 40.
uint32_t SetThirdEntrySubstitution(uint8_t value);

// The fixed exchange of eight word pairs that ends the unwrapping of a
// version 1 record, in place; applying it twice restores the record.
uint32_t SwapCalibrationFieldsV1(uint8_t* record);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CALIBRATION_CONTAINER_H_
