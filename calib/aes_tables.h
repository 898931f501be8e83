// Constant tables of AES (FIPS-197): S-box, inverse S-box, round constants
// and the GF(2^8) multiplication tables by 2, 3 (MixColumns) and 9, 11, 13,
// 14 (InvMixColumns), reduction polynomial x^8 + x^4 + x^3 + x + 1 (0x11B).
// They are built at compile time from their definitions and stored as
// read-only byte tables; the known-answer tests pin every entry that a
// cipher block touches.
#ifndef DMFOQ_CALIB_AES_TABLES_H_
#define DMFOQ_CALIB_AES_TABLES_H_

#include <cstdint>

namespace dmfoq {
namespace aes_tables {

struct ByteTable {
  uint8_t v[256];
  constexpr uint8_t operator[](int i) const { return v[i]; }
};

constexpr uint8_t Xtime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

constexpr uint8_t GfMul(uint8_t x, uint8_t y) {
  uint8_t r = 0;
  while (y) {
    if (y & 1) r ^= x;
    x = Xtime(x);
    y = static_cast<uint8_t>(y >> 1);
  }
  return r;
}

constexpr uint8_t RotL8(uint8_t x, int s) {
  return static_cast<uint8_t>((x << s) | (x >> (8 - s)));
}

// S-box: multiplicative inverse in GF(2^8) (0 mapped to 0) through
// exponent and logarithm tables of the generator 3, then the affine map.
constexpr ByteTable MakeSbox() {
  uint8_t exp[256] = {};
  uint8_t log[256] = {};
  uint8_t x = 1;
  for (int i = 0; i < 255; ++i) {
    exp[i] = x;
    log[x] = static_cast<uint8_t>(i);
    x = static_cast<uint8_t>(x ^ Xtime(x));  // x * 3
  }
  ByteTable t{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t b = i == 0 ? 0 : exp[(255 - log[i]) % 255];
    t.v[i] = static_cast<uint8_t>(b ^ RotL8(b, 1) ^ RotL8(b, 2) ^ RotL8(b, 3) ^ RotL8(b, 4) ^ 0x63);
  }
  return t;
}

constexpr ByteTable MakeInverse(const ByteTable& s) {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) t.v[s.v[i]] = static_cast<uint8_t>(i);
  return t;
}

constexpr ByteTable MakeMul(uint8_t k) {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) t.v[i] = GfMul(static_cast<uint8_t>(i), k);
  return t;
}

inline constexpr ByteTable kSbox = MakeSbox();
inline constexpr ByteTable kInvSbox = MakeInverse(kSbox);
inline constexpr ByteTable kMul2 = MakeMul(2);
inline constexpr ByteTable kMul3 = MakeMul(3);
inline constexpr ByteTable kMul9 = MakeMul(9);
inline constexpr ByteTable kMul11 = MakeMul(11);
inline constexpr ByteTable kMul13 = MakeMul(13);
inline constexpr ByteTable kMul14 = MakeMul(14);
// Round constants x^(i-1) for i = 1..10 (index 0 unused).
inline constexpr uint8_t kRcon[11] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10,
                                      0x20, 0x40, 0x80, 0x1B, 0x36};

static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xED, "S-box");
static_assert(kInvSbox[0x63] == 0x00 && kMul14[0x57] == GfMul(0x57, 14), "tables");

}  // namespace aes_tables
}  // namespace dmfoq

#endif  // DMFOQ_CALIB_AES_TABLES_H_
