// Fixed parameters of the record word cipher and of the record field
// exchanges. They belong to the wrapped-record format: a reader and a writer
// open each other's records only when both use these same values, so they are
// defined here once and nowhere else.
#ifndef DMFOQ_CALIB_CIPHER_CONSTANTS_H_
#define DMFOQ_CALIB_CIPHER_CONSTANTS_H_

#include <cstdint>

namespace dmfoq {

// Byte positions (ascending) that carry the seed of the word cipher; valid
// inside both record sizes and clear of the check words.
extern const uint32_t kRecordSeedPositions[4];
// Byte transform at each position: XOR with the constant byte, then a bitwise
// complement where the flag is set (three of the four). Self-inverse.
extern const uint8_t kRecordSeedConstants[4];
extern const uint8_t kRecordSeedComplement[4];

// Key builder: the 183-byte table walked for every key word, the four tap
// bits of the shift register, the per-word, per-lookup table offsets, and the
// shift of the 8-bit register window XORed into each looked-up byte.
constexpr uint32_t kKeyTableSize = 183;
extern const uint8_t kKeyTable[kKeyTableSize];
extern const uint8_t kShiftRegisterTaps[4];
extern const uint8_t kKeyTableOffsets[4][4];
extern const uint8_t kKeyWindowShifts[4];

// Field exchanges: eight pairs of 32-bit word indices of a version 1 (116
// words) or version 3 (128 words) record. None touches the words that hold
// the check words (57, 115 in version 1; 126, 127 in version 3).
extern const uint8_t kFieldExchangeV1[8][2];
extern const uint8_t kFieldExchangeV3[8][2];

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CIPHER_CONSTANTS_H_
