// Check words of calibration records and blobs: over a buffer of n bytes
// taken as n/2 little-endian u16 words (an odd last byte is not covered),
// the XOR of the words and their sum modulo 65536.
//
//   mid-end form (version 1, n = 464): XOR in word n/4 - 1, sum in word
//     n/2 - 1, both over all other words;
//   last-two form (version 3, n = 512): XOR in word n/2 - 2, sum in word
//     n/2 - 1, over the words before them.
// A buffer of only zero words never verifies, although its check words would
// match. The u16 pointers are read and written byte-wise, so they need not be
// aligned; buffers shorter than 4 bytes are left alone and never verify.
#ifndef DMFOQ_CALIB_CHECK_WORDS_H_
#define DMFOQ_CALIB_CHECK_WORDS_H_

#include <cstdint>

namespace dmfoq {

// XOR and sum of the nBytes/2 words of a byte buffer.
void ComputeCheckWordsOfBytes(const uint8_t* bytes, uint32_t nBytes, uint16_t* xorWord,
                              uint16_t* sumWord);

void ComputeCheckWords(const uint16_t* words, int32_t n, uint16_t* xorWord, uint16_t* sumWord);
void SetCheckWordsMidEnd(uint16_t* words, int32_t n);
int32_t VerifyCheckWordsMidEnd(uint16_t* words, int32_t n);
void SetCheckWordsLastTwo(uint16_t* words, int32_t n);
int32_t VerifyCheckWordsLastTwo(uint16_t* words, int32_t n);
// Last-two form of a 512-byte record; the verifier returns 0 or 0x6004.
void SetCheckWordsV3(uint16_t* record);
uint32_t VerifyCheckWordsV3(uint16_t* record);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CHECK_WORDS_H_
