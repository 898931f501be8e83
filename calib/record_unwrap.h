// Unwrapping of wrapped calibration records.
//
// A wrapped record is a 32-byte AES envelope header followed by the AES-256
// ciphertext of the scrambled record (496 bytes for a 464-byte version 1
// record, 544 for a 512-byte version 3 record). Unwrapping runs, in order:
// envelope decryption, the word unscramble step (four bytes at fixed
// positions seed an XXTEA key; the other bytes are XXTEA ciphertext), the
// check-word test, and the field exchange with clearing of the check words.
// A wrong key or a damaged envelope shows up as a check-word mismatch.
//
// Process-wide work areas (key copy, decrypted envelope): one unwrap at a
// time; the key copy is wiped before each unwrap returns.
#ifndef DMFOQ_CALIB_RECORD_UNWRAP_H_
#define DMFOQ_CALIB_RECORD_UNWRAP_H_

#include <cstdint>

#include "calib/record_cipher.h"  // CipherRecordWordsOnUnwrap

namespace dmfoq {

constexpr uint32_t kCalibKeySize = 32;

// Copy of the key of the running wrap or unwrap; wiped as soon as the
// envelope cipher has used it, so it holds zeros between calls.
extern uint8_t CipherKey32[kCalibKeySize];
// Decrypted envelopes of the last unwrap of each version (scrambled form).
extern uint8_t UnwrapWorkAreaV1[464];
extern uint8_t UnwrapWorkAreaV3[512];

// 464-byte record from a 496-byte wrapped record with a 32-byte key.
// 0 on success; -1 when the check words fail (out then holds intermediate
// bytes) or a pointer is null.
int32_t UnwrapCalibrationRecordV1(uint8_t* out, const uint8_t* wrapped, const uint8_t* key);
// 512-byte record from a 544-byte wrapped record; as above.
int32_t UnwrapCalibrationRecordV3(uint8_t* out, const uint8_t* wrapped, const uint8_t* key);

// The built-in four byte positions of the word step (ascending).
const uint32_t* RecordCipherPositions();

// The fixed exchanges of eight pairs of 32-bit words of a version 1 (464
// bytes) or version 3 (512 bytes) record, in place. Each is its own inverse;
// the check words are not among the exchanged words.
void ExchangeRecordFieldsV1(uint8_t* record);
void ExchangeRecordFieldsV3(uint8_t* record);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_RECORD_UNWRAP_H_
