#include "calib/record_unwrap.h"

#include <cstring>
#include <vector>

#include "calib/aes.h"
#include "calib/check_words.h"
#include "calib/cipher_constants.h"
#include "calib/secure_wipe.h"

namespace dmfoq {

uint8_t CipherKey32[kCalibKeySize];
uint8_t UnwrapWorkAreaV1[464];
uint8_t UnwrapWorkAreaV3[512];

namespace {

void ExchangeWords(uint8_t* record, const uint8_t (*pairs)[2]) {
  for (int k = 0; k < 8; ++k) {
    uint8_t t[4];
    uint8_t* a = record + 4 * pairs[k][0];
    uint8_t* b = record + 4 * pairs[k][1];
    std::memcpy(t, a, 4);
    std::memcpy(a, b, 4);
    std::memcpy(b, t, 4);
  }
}

// Stages 1 and 2: envelope decryption into the work area, then the word
// step into out. The work area is cleared first, so an envelope that the
// decryptor refuses leaves zeros (which never pass the check words) rather
// than the record of an earlier unwrap.
void DecryptAndUnscramble(uint8_t* out, const uint8_t* wrapped, const uint8_t* key,
                          uint8_t* workArea, uint32_t len) {
  std::memcpy(CipherKey32, key, kCalibKeySize);
  std::memset(workArea, 0, len);
  uint32_t plainLen = len;
  DecryptBufferAes(CipherKey32, kCalibKeySize, wrapped, len + kAesEnvelopeHeaderSize, workArea,
                   &plainLen);
  WipeBytes(CipherKey32, kCalibKeySize);
  std::memcpy(out, workArea, len);
  std::vector<uint8_t> scrambled(out, out + len);
  std::vector<uint8_t> plain(len);
  CipherRecordWordsOnUnwrap(plain.data(), scrambled.data(), len, RecordCipherPositions());
  std::memcpy(out, plain.data(), len);
}

}  // namespace

const uint32_t* RecordCipherPositions() { return kRecordSeedPositions; }

void ExchangeRecordFieldsV1(uint8_t* record) { ExchangeWords(record, kFieldExchangeV1); }
void ExchangeRecordFieldsV3(uint8_t* record) { ExchangeWords(record, kFieldExchangeV3); }

int32_t UnwrapCalibrationRecordV1(uint8_t* out, const uint8_t* wrapped, const uint8_t* key) {
  if (!out || !wrapped || !key) return -1;
  DecryptAndUnscramble(out, wrapped, key, UnwrapWorkAreaV1, 464);
  if (VerifyCheckWordsMidEnd(reinterpret_cast<uint16_t*>(out), 464) != 0) return -1;
  ExchangeRecordFieldsV1(out);
  out[230] = out[231] = out[462] = out[463] = 0;
  return 0;
}

int32_t UnwrapCalibrationRecordV3(uint8_t* out, const uint8_t* wrapped, const uint8_t* key) {
  if (!out || !wrapped || !key) return -1;
  DecryptAndUnscramble(out, wrapped, key, UnwrapWorkAreaV3, 512);
  if (VerifyCheckWordsLastTwo(reinterpret_cast<uint16_t*>(out), 512) != 0) return -1;
  ExchangeRecordFieldsV3(out);
  std::memset(out + 504, 0, 8);
  return 0;
}

}  // namespace dmfoq
