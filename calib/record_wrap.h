// Wrapping of calibration records: the exact inverse of the unwrapping.
//   version 1: field exchange, check words (XOR into word 115, sum into word
//     231, over all words as they are), word cipher, AES-256 envelope: 464 ->
//     496 bytes;
//   version 3: field exchange, u32 at 504 = 1, check words of words 0..253
//     into words 254 and 255, word cipher, envelope: 512 -> 544 bytes.
// A record reads back unchanged when its check-word places (230, 231, 462,
// 463; 504..511) are zero.
#ifndef DMFOQ_CALIB_RECORD_WRAP_H_
#define DMFOQ_CALIB_RECORD_WRAP_H_

#include <cstdint>

#include "calib/record_cipher.h"  // CipherRecordWordsOnWrap

namespace dmfoq {

// Plain and scrambled record of the last wrap, and its envelope.
extern uint8_t WrapPlainArea[512];
extern uint8_t WrapEnvelopeArea[544];

// 32-byte key. 0 and *outLen = 496 (544); 0x600A for a null pointer; an AES
// status when the envelope cannot be made (memory exhausted).
uint32_t WrapCalibrationRecordV1(uint8_t* out, const uint8_t* record, const uint8_t* key,
                                 uint32_t* outLen);
uint32_t WrapCalibrationRecordV3(uint8_t* out, const uint8_t* record, const uint8_t* key,
                                 uint32_t* outLen);

// Key resolution (null: built-in key; 32: the key; else a dump), then the
// wrapper. 0 or 0x600C, or the wrapper's code.
uint32_t WrapRecordV1DerivedKey(uint8_t* out, uint32_t* outLen, const uint8_t* record,
                                const uint8_t* keyOrDump, uint32_t keyLen);
uint32_t WrapRecordV3DerivedKey(uint8_t* out, uint32_t* outLen, const uint8_t* record,
                                const uint8_t* keyOrDump, uint32_t keyLen);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_RECORD_WRAP_H_
