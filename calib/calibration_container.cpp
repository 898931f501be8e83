// Entry points of the calibration reader: key and source choice, size
// dispatch and the small queries around the static tables.
#include "calib/calibration_container.h"

#include <cstring>

#include "calib/calibration_record.h"
#include "calib/calibration_state.h"
#include "calib/dump_key.h"
#include "calib/record_unwrap.h"
#include "calib/secure_wipe.h"
#include "dmFoq.h"

namespace dmfoq {

namespace {

// A negative length is one that no key or dump has; as an unsigned value it
// would claim gigabytes of key material.
uint32_t KeyLengthOf(int32_t keyLen) { return keyLen < 0 ? 0u : static_cast<uint32_t>(keyLen); }

// The container key lives on the stack only for the parse; it is wiped on
// every way out.
struct KeyBuffer {
  uint8_t bytes[kCalibKeySize];
  ~KeyBuffer() { WipeBytes(bytes, sizeof bytes); }
};

}  // namespace

bool IsCalibrationSizeV1(uint32_t size) {
  return size == 464 || size == 466 || size == 496 || size == 1403 || size == 2801 ||
         size == 1499 || size == 2993;
}

bool IsCalibrationSizeV3(uint32_t size) {
  return size == 512 || size == 514 || size == 544 || size == 1547 || size == 1643;
}

uint32_t ParseCalibrationContainer(const uint8_t* blob, uint32_t size, const uint8_t* keyOrDump,
                                   uint32_t keyLen) {
  KeyBuffer keyBuffer;
  uint8_t* const key = keyBuffer.bytes;
  uint8_t fromDump[kDumpEmbeddedContainerSize];
  const uint8_t* container = blob;
  if (blob != nullptr) {
    if (ResolveCalibrationKey(key, keyOrDump, keyLen) != 0) return DMFOQ_CALIB_ERR_KEY;
  } else {
    // No blob: whatever size came with it, the container is the one inside
    // the dump.
    if (keyOrDump == nullptr) return DMFOQ_CALIB_ERR_NO_DATA;
    if (keyLen != 4096 && keyLen != 8192) return DMFOQ_CALIB_ERR_DUMP_SIZE;
    std::memset(fromDump, 0, sizeof fromDump);
    uint32_t extracted = 0;
    if (ExtractCalibrationFromDump(keyLen, keyOrDump, &extracted, fromDump) == 0)
      return DMFOQ_CALIB_ERR_DUMP_EXTRACT;
    if (DeriveCalibrationKey(keyLen, keyOrDump, key) == 0) return DMFOQ_CALIB_ERR_KEY;
    container = fromDump;
    size = kDumpEmbeddedContainerSize;
  }
  if (IsCalibrationSizeV1(size)) {
    CalibBlobSize = size;
    const uint32_t status = ParseCalibrationRecordV1(container, size, key);
    if (status == 0) CalibVersion = 1;
    return status;
  }
  if (IsCalibrationSizeV3(size)) {
    CalibBlobSize = size;
    const uint32_t status = ParseCalibrationRecordV3(container, size, key);
    if (status == 0) CalibVersion = 3;
    return status;
  }
  return DMFOQ_CALIB_ERR_SIZE;
}

uint32_t LoadCalibration(uint8_t** table, uint32_t* version, uint32_t* count, const uint8_t* blob,
                         uint32_t size, const uint8_t* keyOrDump, int32_t keyLen) {
  const uint32_t status = ParseCalibrationContainer(blob, size, keyOrDump, KeyLengthOf(keyLen));
  if (status != 0) return status;
  *table = CalibVersion == 1 ? CalibTableV1 : CalibTableV3;
  *version = CalibVersion;
  *count = CalibEntryCount;
  return 0;
}

uint32_t GetFirstCalibrationRecord(uint8_t* out, uint32_t* outSize, const uint8_t* blob,
                                   uint32_t size, const uint8_t* keyOrDump, int32_t keyLen) {
  const uint32_t status = ParseCalibrationContainer(blob, size, keyOrDump, KeyLengthOf(keyLen));
  if (status != 0) return status;
  if (CalibVersion == 1) {
    CopyCalibrationEntryV1(out, 0, CalibTableV1);
    *outSize = kRecordSizeV1;
  } else {
    CopyCalibrationEntryV3(out, 0, CalibTableV3);
    *outSize = kRecordSizeV3;
  }
  return 0;
}

uint32_t GetCalibrationParserVersion(char* buf, int32_t size) {
  if (buf == nullptr || size < static_cast<int32_t>(kParserVersionFieldSize))
    return DMFOQ_CALIB_ERR_VERSION_BUFFER;
  std::memcpy(buf, kCalibParserVersion, kParserVersionFieldSize);
  return 0;
}

uint32_t GetCalibrationVersion(uint32_t* out) {
  *out = CalibVersion;
  return 0;
}

uint32_t SetThirdEntrySubstitution(uint8_t value) {
  SubstituteThirdEntry = value;
  return 0;
}

uint32_t SwapCalibrationFieldsV1(uint8_t* record) {
  ExchangeRecordFieldsV1(record);
  return 0;
}

}  // namespace dmfoq
