// The word cipher of wrapped calibration records.
//
// Four bytes of the record at fixed ascending positions q0..q3 are the seed
// s0..s3; in the scrambled form they are stored through a self-inverse byte
// transform. The other len - 4 bytes, read in record order as little-endian
// 32-bit words (115 words for 464 bytes, 127 for 512), are XXTEA-enciphered
// under a 128-bit key built from the seed:
//   r = s0 | s1 << 8 | s2 << 16 | s3 << 24; for key word i = 0..3 (r carried
//   over): s_i register steps r = (f << 15) | (r >> 1), f = XOR of four tap
//   bits of r; then four walks of the 183-byte table, index_j = (offset[i][j]
//   + previous byte, s_i for j = 0) mod 183; key word i byte j = table byte
//   XOR (r >> window_j) & 0xFF.
#ifndef DMFOQ_CALIB_RECORD_CIPHER_H_
#define DMFOQ_CALIB_RECORD_CIPHER_H_

#include <cstdint>

namespace dmfoq {

// The self-inverse byte transform of seed byte k (0..3).
uint8_t TransformSeedByte(uint8_t value, uint32_t k);

// XXTEA key from the four seed bytes.
void BuildRecordCipherKey(const uint8_t seed[4], uint32_t key[4]);

// Forward (wrap) and inverse (unwrap) word step over len bytes, len 464 or
// 512, positions ascending and inside the record; out receives len bytes and
// must not overlap in. Any other length or position set leaves out untouched.
void CipherRecordWordsOnWrap(uint8_t* out, const uint8_t* in, uint32_t len,
                             const uint32_t* positions);
void CipherRecordWordsOnUnwrap(uint8_t* out, const uint8_t* in, uint32_t len,
                               const uint32_t* positions);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_RECORD_CIPHER_H_
