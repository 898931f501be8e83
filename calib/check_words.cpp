#include "calib/check_words.h"

namespace dmfoq {
namespace {

inline uint16_t WordAt(const uint8_t* b, uint32_t w) {
  return static_cast<uint16_t>(b[2 * w] | (b[2 * w + 1] << 8));
}

inline void PutWord(uint8_t* b, uint32_t w, uint16_t v) {
  b[2 * w] = static_cast<uint8_t>(v & 0xFF);
  b[2 * w + 1] = static_cast<uint8_t>(v >> 8);
}

// XOR and sum of the words [0, count) except skipA and skipB; also whether
// every word of [0, count) is zero.
bool FoldWords(const uint8_t* b, uint32_t count, uint32_t skipA, uint32_t skipB, uint16_t* x,
               uint16_t* s) {
  uint16_t xr = 0, sm = 0;
  bool allZero = true;
  for (uint32_t w = 0; w < count; ++w) {
    const uint16_t v = WordAt(b, w);
    if (v != 0) allZero = false;
    if (w == skipA || w == skipB) continue;
    xr ^= v;
    sm = static_cast<uint16_t>(sm + v);
  }
  *x = xr;
  *s = sm;
  return allZero;
}

constexpr uint32_t kNoSkip = 0xFFFFFFFFu;
constexpr uint32_t kUnwrapFailed = 0x6004;

}  // namespace

void ComputeCheckWordsOfBytes(const uint8_t* bytes, uint32_t nBytes, uint16_t* xorWord,
                              uint16_t* sumWord) {
  FoldWords(bytes, nBytes / 2, kNoSkip, kNoSkip, xorWord, sumWord);
}

void ComputeCheckWords(const uint16_t* words, int32_t n, uint16_t* xorWord, uint16_t* sumWord) {
  const uint32_t bytes = n > 0 ? static_cast<uint32_t>(n) : 0;
  ComputeCheckWordsOfBytes(reinterpret_cast<const uint8_t*>(words), bytes, xorWord, sumWord);
}

void SetCheckWordsMidEnd(uint16_t* words, int32_t n) {
  if (!words || n < 4) return;
  uint8_t* b = reinterpret_cast<uint8_t*>(words);
  uint16_t x, s;
  FoldWords(b, static_cast<uint32_t>(n) / 2, kNoSkip, kNoSkip, &x, &s);
  PutWord(b, static_cast<uint32_t>(n) / 4 - 1, x);
  PutWord(b, static_cast<uint32_t>(n) / 2 - 1, s);
}

int32_t VerifyCheckWordsMidEnd(uint16_t* words, int32_t n) {
  if (!words || n < 4) return -1;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(words);
  const uint32_t xw = static_cast<uint32_t>(n) / 4 - 1, sw = static_cast<uint32_t>(n) / 2 - 1;
  uint16_t x, s;
  if (FoldWords(b, static_cast<uint32_t>(n) / 2, xw, sw, &x, &s)) return -1;
  return WordAt(b, xw) == x && WordAt(b, sw) == s ? 0 : -1;
}

void SetCheckWordsLastTwo(uint16_t* words, int32_t n) {
  if (!words || n < 4) return;
  uint8_t* b = reinterpret_cast<uint8_t*>(words);
  const uint32_t count = static_cast<uint32_t>(n) / 2;
  PutWord(b, count - 2, 0);
  PutWord(b, count - 1, 0);
  uint16_t x, s;
  FoldWords(b, count, kNoSkip, kNoSkip, &x, &s);
  PutWord(b, count - 2, x);
  PutWord(b, count - 1, s);
}

int32_t VerifyCheckWordsLastTwo(uint16_t* words, int32_t n) {
  if (!words || n < 4) return -1;
  const uint8_t* b = reinterpret_cast<const uint8_t*>(words);
  const uint32_t count = static_cast<uint32_t>(n) / 2;
  uint16_t x, s;
  if (FoldWords(b, count, count - 2, count - 1, &x, &s)) return -1;
  return WordAt(b, count - 2) == x && WordAt(b, count - 1) == s ? 0 : -1;
}

void SetCheckWordsV3(uint16_t* record) { SetCheckWordsLastTwo(record, 512); }

uint32_t VerifyCheckWordsV3(uint16_t* record) {
  return VerifyCheckWordsLastTwo(record, 512) == 0 ? 0 : kUnwrapFailed;
}

}  // namespace dmfoq
