// Mixing functions of the key derivation.
//
// A Third mixer splits its region of length L into [0, L/3), [L/3, 2L/3) and
// [2L/3, L), sums each third into S1, S2, S3 and returns a combination chosen
// by the selector, modulo 2^16 (unsigned 32-bit arithmetic throughout).
// Selector 0 of every mixer weights S1, S2, S3 by odd factors, so changing
// any one byte of the region always changes its value; the derivation feeds
// every region through a selector-0 mixer.
#include <cstring>

#include "calib/dump_key.h"
#include "calib/dump_key_constants.h"

namespace dmfoq {
namespace {

struct Thirds {
  uint32_t s1, s2, s3;
};

Thirds SumThirds(const uint8_t* region, int32_t length) {
  Thirds t{0, 0, 0};
  if (!region || length <= 0) return t;
  const int32_t a = length / 3, b = 2 * length / 3;
  for (int32_t i = 0; i < length; ++i) {
    uint32_t& s = i < a ? t.s1 : (i < b ? t.s2 : t.s3);
    s += region[i];
  }
  return t;
}

inline uint16_t Low16(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFFu); }

}  // namespace

uint16_t MixKeySourceThirdA(const uint8_t* region, int32_t length, int32_t selector) {
  const Thirds t = SumThirds(region, length);
  switch (selector) {
    case 0: return Low16(t.s1 + 3 * t.s2 + 5 * t.s3);
    case 1: return Low16(((t.s1 * 7) ^ (t.s2 << 2)) + t.s3);
    case 2: return Low16(((t.s1 + t.s2 + t.s3) >> 1) + t.s2 * 13);
    default: return 0;
  }
}

uint16_t MixKeySourceThirdB(const uint8_t* region, int32_t length, int32_t selector) {
  const Thirds t = SumThirds(region, length);
  switch (selector) {
    case 0: return Low16(9 * t.s1 + 7 * t.s2 + 3 * t.s3 + 0x2F);
    case 1: return Low16(t.s1 * t.s2 + t.s3);
    case 2: return Low16((t.s1 << 3) - t.s2 + (t.s3 >> 2));
    default: return 0;
  }
}

uint16_t MixKeySourceThirdC(const uint8_t* region, int32_t length, int32_t selector) {
  const Thirds t = SumThirds(region, length);
  switch (selector) {
    case 0: return Low16(11 * t.s1 + 13 * t.s2 + t.s3 + 0x51);
    case 1: return Low16((t.s1 + t.s3) * 5 + (t.s2 >> 1));
    case 2: return Low16(t.s1 / (t.s2 % 7 + 1) + t.s3 * 3);
    default: return 0;
  }
}

uint16_t MixKeySourceThirdD(const uint8_t* region, int32_t length, int32_t selector) {
  const Thirds t = SumThirds(region, length);
  switch (selector) {
    case 0: return Low16(t.s1 + 17 * t.s2 + 19 * t.s3);
    case 1: return Low16((t.s1 ^ t.s2) * 3 + t.s3);
    case 2: return Low16(((t.s1 * t.s3) >> 4) + t.s2);
    default: return 0;
  }
}

uint16_t MixKeySourceThirdE(const uint8_t* region, int32_t length, int32_t selector) {
  const Thirds t = SumThirds(region, length);
  switch (selector) {
    case 0: return Low16(5 * t.s1 + 3 * t.s2 + 15 * t.s3 + 0x77);
    case 1: return Low16(t.s1 + (t.s2 << 4) + (t.s3 >> 3));
    case 2: return Low16((t.s1 + t.s2) / 3 + t.s3 * 9);
    default: return 0;
  }
}

uint16_t MixKeySourceWord(const uint8_t* region63, uint32_t selector) {
  const Thirds t = SumThirds(region63, 63);
  switch (selector) {
    case 0: return Low16(3 * t.s1 + 5 * t.s2 + 7 * t.s3);
    case 1: return Low16((t.s1 * t.s2) ^ t.s3);
    case 2: return Low16((t.s1 + t.s2 + t.s3) / 3 + (t.s2 << 4));
    default: return 0;
  }
}

// Fold of a 1024-byte dump into seven bytes: v0 from the 3-byte field, v1
// from the 5-byte field and the 16-bit sum of the 11-byte fields, v2 from the
// 10-byte field; each stored high byte first, then the XOR of the six.
void FoldKeySourceBlocks(const uint8_t* dump, uint8_t* out7) {
  using namespace dump_key;
  if (!dump || !out7) return;
  uint8_t field[3][10] = {};
  for (int f = 0; f < 3; ++f) {
    bool zero = true;
    for (uint32_t k = 0; k < kFoldFieldLength[f]; ++k) {
      uint8_t x = 0;
      for (uint32_t g : kFoldGroups) x ^= dump[g + kFoldFieldOffset[f] + k];
      field[f][k] = x;
      zero = zero && x == 0;
    }
    if (zero) field[f][0] = kFoldZeroFieldByte;
  }
  uint32_t sum = 0;
  for (uint32_t g : kFoldSumGroups) {
    for (uint32_t k = 0; k < kFoldSumLength; ++k) sum += dump[g + k];
  }
  sum &= 0xFFFFu;
  uint32_t v[3];
  v[0] = (static_cast<uint32_t>(field[0][0]) << 8 | field[0][1]) + field[0][2] * 0x35u + kFoldBias[0];
  v[1] = sum * 9u + kFoldBias[1];
  for (uint32_t k = 0; k < 5; ++k) v[1] += field[1][k] * (2 * k + 3);
  v[2] = kFoldBias[2];
  for (uint32_t k = 0; k < 10; ++k) v[2] += field[2][k] * (2 * k + 5);
  uint8_t x = 0;
  for (int i = 0; i < 3; ++i) {
    out7[2 * i] = static_cast<uint8_t>((v[i] >> 8) & 0xFF);
    out7[2 * i + 1] = static_cast<uint8_t>(v[i] & 0xFF);
    x ^= out7[2 * i] ^ out7[2 * i + 1];
  }
  out7[6] = x;
}

namespace {
uint8_t Variant619Block[8];  // derived bytes of the last MixKeySourceVariant619
}  // namespace

uint8_t MixKeySourceVariant618(const uint8_t* dump) {
  if (!dump) return 0;
  uint8_t fold[7];
  FoldKeySourceBlocks(dump, fold);
  uint8_t s = 0;
  for (uint8_t b : fold) s = static_cast<uint8_t>(s + b);
  return s;
}

void MixKeySourceVariant619(const uint8_t* dump, uint8_t* key) {
  if (!dump || !key) return;
  FoldKeySourceBlocks(dump, Variant619Block);
  Variant619Block[7] = MixKeySourceVariant618(dump);
  for (int i = 0; i < 8; ++i) key[i] ^= Variant619Block[i];
}

}  // namespace dmfoq
