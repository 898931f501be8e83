#include "calib/record_wrap.h"

#include <cstring>
#include <vector>

#include "calib/aes.h"
#include "calib/check_words.h"
#include "calib/dump_key.h"
#include "calib/record_unwrap.h"
#include "calib/secure_wipe.h"

namespace dmfoq {

uint8_t WrapPlainArea[512];
uint8_t WrapEnvelopeArea[544];

namespace {

constexpr uint32_t kNoData = 0x600A;

// Word cipher of WrapPlainArea in place, then the envelope into out.
uint32_t ScrambleAndEncrypt(uint8_t* out, const uint8_t* key, uint32_t len, uint32_t* outLen) {
  std::vector<uint8_t> plain(WrapPlainArea, WrapPlainArea + len);
  CipherRecordWordsOnWrap(WrapPlainArea, plain.data(), len, RecordCipherPositions());
  std::memcpy(CipherKey32, key, kCalibKeySize);
  uint32_t envelopeLen = len + kAesEnvelopeHeaderSize;
  const uint32_t status =
      EncryptBufferAes(CipherKey32, kCalibKeySize, WrapPlainArea, len, WrapEnvelopeArea,
                       &envelopeLen);
  WipeBytes(CipherKey32, kCalibKeySize);
  if (status != kAesOk) return status;
  std::memcpy(out, WrapEnvelopeArea, envelopeLen);
  *outLen = envelopeLen;
  return 0;
}

uint32_t WrapWithResolvedKey(uint8_t* out, uint32_t* outLen, const uint8_t* record,
                             const uint8_t* keyOrDump, uint32_t keyLen, bool v3) {
  if (!out || !outLen || !record) return kNoData;
  uint8_t key[kCalibKeySize];
  uint32_t status = ResolveCalibrationKey(key, keyOrDump, keyLen);
  if (status == 0) {
    status = v3 ? WrapCalibrationRecordV3(out, record, key, outLen)
                : WrapCalibrationRecordV1(out, record, key, outLen);
  }
  WipeBytes(key, sizeof key);
  return status;
}

}  // namespace

uint32_t WrapCalibrationRecordV1(uint8_t* out, const uint8_t* record, const uint8_t* key,
                                 uint32_t* outLen) {
  if (!out || !record || !key || !outLen) return kNoData;
  std::memcpy(WrapPlainArea, record, 464);
  ExchangeRecordFieldsV1(WrapPlainArea);
  SetCheckWordsMidEnd(reinterpret_cast<uint16_t*>(WrapPlainArea), 464);
  return ScrambleAndEncrypt(out, key, 464, outLen);
}

uint32_t WrapCalibrationRecordV3(uint8_t* out, const uint8_t* record, const uint8_t* key,
                                 uint32_t* outLen) {
  if (!out || !record || !key || !outLen) return kNoData;
  std::memcpy(WrapPlainArea, record, 512);
  ExchangeRecordFieldsV3(WrapPlainArea);
  static const uint8_t kClearedWordOne[4] = {1, 0, 0, 0};
  std::memcpy(WrapPlainArea + 504, kClearedWordOne, 4);
  SetCheckWordsLastTwo(reinterpret_cast<uint16_t*>(WrapPlainArea), 512);
  return ScrambleAndEncrypt(out, key, 512, outLen);
}

uint32_t WrapRecordV1DerivedKey(uint8_t* out, uint32_t* outLen, const uint8_t* record,
                                const uint8_t* keyOrDump, uint32_t keyLen) {
  return WrapWithResolvedKey(out, outLen, record, keyOrDump, keyLen, false);
}

uint32_t WrapRecordV3DerivedKey(uint8_t* out, uint32_t* outLen, const uint8_t* record,
                                const uint8_t* keyOrDump, uint32_t keyLen) {
  return WrapWithResolvedKey(out, outLen, record, keyOrDump, keyLen, true);
}

}  // namespace dmfoq
