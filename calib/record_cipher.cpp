#include "calib/record_cipher.h"

#include <cstring>
#include <vector>

#include "calib/cipher_constants.h"
#include "calib/secure_wipe.h"
#include "calib/xxtea.h"

namespace dmfoq {
namespace {

bool ValidCipherArguments(const uint8_t* out, const uint8_t* in, uint32_t len,
                          const uint32_t* q) {
  if (!out || !in || !q || (len != 464 && len != 512)) return false;
  return q[0] < q[1] && q[1] < q[2] && q[2] < q[3] && q[3] < len;
}

// The len - 4 bytes outside the seed positions, in record order, as words.
std::vector<uint32_t> GatherWords(const uint8_t* in, uint32_t len, const uint32_t* q) {
  std::vector<uint8_t> bytes;
  bytes.reserve(len - 4);
  for (uint32_t i = 0, k = 0; i < len; ++i) {
    if (k < 4 && i == q[k]) {
      ++k;
      continue;
    }
    bytes.push_back(in[i]);
  }
  std::vector<uint32_t> words(bytes.size() / 4);
  for (size_t w = 0; w < words.size(); ++w) {
    const uint8_t* b = &bytes[4 * w];
    words[w] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  }
  WipeBytes(bytes.data(), bytes.size());
  return words;
}

// Words back at the non-seed places of out, the four seed-place bytes given.
void ScatterWords(uint8_t* out, uint32_t len, const uint32_t* q, const std::vector<uint32_t>& words,
                  const uint8_t seedPlace[4]) {
  size_t b = 0;
  for (uint32_t i = 0, k = 0; i < len; ++i) {
    if (k < 4 && i == q[k]) {
      out[i] = seedPlace[k++];
      continue;
    }
    out[i] = static_cast<uint8_t>(words[b / 4] >> (8 * (b % 4)));
    ++b;
  }
}

void RunWordCipher(uint8_t* out, const uint8_t* in, uint32_t len, const uint32_t* q, bool wrap) {
  uint8_t seed[4], stored[4];
  for (int k = 0; k < 4; ++k) {
    const uint8_t b = in[q[k]];
    seed[k] = wrap ? b : TransformSeedByte(b, k);
    stored[k] = wrap ? TransformSeedByte(b, k) : seed[k];
  }
  uint32_t key[4];
  BuildRecordCipherKey(seed, key);
  std::vector<uint32_t> words = GatherWords(in, len, q);
  const uint32_t n = static_cast<uint32_t>(words.size());
  if (wrap) {
    XxteaEncrypt(words.data(), n, key);
  } else {
    XxteaDecrypt(words.data(), n, key);
  }
  ScatterWords(out, len, q, words, stored);
  WipeBytes(key, sizeof key);
  WipeBytes(words.data(), words.size() * sizeof(uint32_t));
}

}  // namespace

uint8_t TransformSeedByte(uint8_t value, uint32_t k) {
  const uint8_t x = static_cast<uint8_t>(value ^ kRecordSeedConstants[k]);
  return kRecordSeedComplement[k] ? static_cast<uint8_t>(~x) : x;
}

void BuildRecordCipherKey(const uint8_t seed[4], uint32_t key[4]) {
  uint32_t r = static_cast<uint32_t>(seed[0]) | (static_cast<uint32_t>(seed[1]) << 8) |
               (static_cast<uint32_t>(seed[2]) << 16) | (static_cast<uint32_t>(seed[3]) << 24);
  for (int i = 0; i < 4; ++i) {
    for (uint32_t step = 0; step < seed[i]; ++step) {
      const uint32_t f = ((r >> kShiftRegisterTaps[0]) ^ (r >> kShiftRegisterTaps[1]) ^
                          (r >> kShiftRegisterTaps[2]) ^ (r >> kShiftRegisterTaps[3])) & 1u;
      r = (f << 15) | (r >> 1);
    }
    uint32_t previous = seed[i];
    uint32_t word = 0;
    for (int j = 0; j < 4; ++j) {
      const uint32_t index = (kKeyTableOffsets[i][j] + previous) % kKeyTableSize;
      const uint8_t b = kKeyTable[index];
      previous = b;
      word |= static_cast<uint32_t>(b ^ ((r >> kKeyWindowShifts[j]) & 0xFFu)) << (8 * j);
    }
    key[i] = word;
  }
}

void CipherRecordWordsOnWrap(uint8_t* out, const uint8_t* in, uint32_t len,
                             const uint32_t* positions) {
  if (!ValidCipherArguments(out, in, len, positions)) return;
  RunWordCipher(out, in, len, positions, true);
}

void CipherRecordWordsOnUnwrap(uint8_t* out, const uint8_t* in, uint32_t len,
                               const uint32_t* positions) {
  if (!ValidCipherArguments(out, in, len, positions)) return;
  RunWordCipher(out, in, len, positions, false);
}

}  // namespace dmfoq
