// AES against the FIPS-197 example vectors and the NIST SP 800-38A ECB and
// CBC vectors, in both directions, through the block functions and through
// the envelope functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "calib/aes.h"
#include "hex_util.h"

namespace dmfoq {
namespace {

using calib_test::Hex;
using calib_test::ToHex;

// Checks the cipher against published answers at two levels. Single blocks are encrypted and
// decrypted in place, while four-block messages go through the 32-byte-header envelope in ECB and
// CBC. For decryption the envelopes are assembled by hand from the published ciphertext, so an
// error shared by both directions cannot hide. Further tests cover plaintext endings that resemble
// padding and round trips with generated keys. Hex strings from the tables become bytes through
// Hex, and each keyed context is released by its smart pointer.
struct BlockCase {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};

// The last three rows share one plaintext and lengthen the key from 16 to 24 to 32 bytes, so a
// failure in just one of them points to the schedule or round count of that key size.
const BlockCase kBlockCases[] = {
    {"fips197_b_128", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"fips197_c1_128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"fips197_c2_192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"fips197_c3_256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

struct ContextDeleter {
  // The address passed is that of the by-value parameter, which DestroyAesContext may null without
  // touching the smart pointer.
  void operator()(AesContext* c) const { DestroyAesContext(&c); }
};
using ContextPtr = std::unique_ptr<AesContext, ContextDeleter>;

// The key length selects the AES variant: 16, 24 or 32 bytes.
ContextPtr KeyedContext(const std::vector<uint8_t>& key) {
  ContextPtr ctx(CreateAesContext());
  EXPECT_NE(ctx, nullptr);
  EXPECT_EQ(SetAesKey(ctx.get(), key.data(), static_cast<uint32_t>(key.size())), 0u);
  return ctx;
}

TEST(AesKnownAnswer, BlockEncryptAndDecrypt) {
  for (const BlockCase& c : kBlockCases) {
    SCOPED_TRACE(c.name);
    ContextPtr ctx = KeyedContext(Hex(c.key));
    std::vector<uint8_t> block = Hex(c.plain);
    ASSERT_EQ(AesEncryptBlock(ctx.get(), block.data(), 16), 0u);
    // ToHex is compared with the table text directly, so these strings must be lower case and
    // without spaces.
    EXPECT_EQ(ToHex(block.data(), 16), c.cipher);
    // Decrypts the ciphertext just produced in the same buffer, so the plaintext must come back
    // from it and not from a kept copy.
    ASSERT_EQ(AesDecryptBlock(ctx.get(), block.data(), 16), 0u);
    EXPECT_EQ(ToHex(block.data(), 16), c.plain);
  }
}

// Four blocks, 64 bytes in all. The spaces only separate blocks for the reader, and Hex has to
// skip them.
const char* const kSp80038aPlain =
    "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710";

struct ModeCase {
  const char* name;
  // Written to header bytes 6 and 7 of the envelope.
  uint16_t mode;
  const char* key;
  const char* iv;  // empty in ECB
  const char* cipher;
};

// ECB and CBC rows use the same keys and plaintext, so a failure of the CBC rows alone points to
// chaining or the iv.
const ModeCase kModeCases[] = {
    {"f11_ecb_128", kAesModeEcb, "2b7e151628aed2a6abf7158809cf4f3c", "",
     "3ad77bb40d7a3660a89ecaf32466ef97 f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed030688 7b0c785e27e8ad3f8223207104725dd4"},
    {"f15_ecb_256", kAesModeEcb,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "",
     "f3eed1bdb5d2a03c064b5a7e3db181f8 591ccb10d410ed26dc5ba74a31362870"
     "b6ed21b99ca6f4f9f153e7b1beafed1d 23304b7a39f9f3ff067d8d8f9e24ecc7"},
    {"f21_cbc_128", kAesModeCbc, "2b7e151628aed2a6abf7158809cf4f3c",
     "000102030405060708090a0b0c0d0e0f",
     "7649abac8119b246cee98e9b12e9197d 5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516 3ff1caa1681fac09120eca307586e1a7"},
    {"f25_cbc_256", kAesModeCbc,
     "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "000102030405060708090a0b0c0d0e0f",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd6 9cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461 b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

// Builds a header by hand with the padding flag at 0, so decryption returns the whole body. An
// empty iv, as in the ECB rows, is written as 16 zero bytes.
std::vector<uint8_t> Envelope(uint16_t mode, const std::vector<uint8_t>& iv,
                              const std::vector<uint8_t>& cipher) {
  // Setting the unused header bytes to 0xEE would expose a decryptor that reads them.
  std::vector<uint8_t> env(32 + cipher.size(), 0xEE);  // filler bytes are ignored
  env[6] = static_cast<uint8_t>(mode);
  env[7] = 0;
  env[8] = 0;
  for (int i = 0; i < 16; ++i) env[16 + i] = iv.empty() ? 0 : iv[i];
  std::copy(cipher.begin(), cipher.end(), env.begin() + 32);
  return env;
}

TEST(AesKnownAnswer, ModesEncryptThroughEnvelope) {
  const std::vector<uint8_t> plain = Hex(kSp80038aPlain);
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    ContextPtr ctx = KeyedContext(Hex(c.key));
    const std::vector<uint8_t> iv = Hex(c.iv);
    // Must precede the encryption: it replaces the iv drawn at creation with the published one,
    // without which the CBC ciphertext could not be predicted.
    ASSERT_EQ(SetAesChainingMode(ctx.get(), c.mode, iv.empty() ? nullptr : iv.data()), 0u);
    // 32 bytes of header plus 64 of ciphertext.
    std::vector<uint8_t> out(96);
    uint32_t outLen = static_cast<uint32_t>(out.size());
    ASSERT_EQ(AesEncryptBlocks(ctx.get(), plain.data(), 64, out.data(), &outLen), 0u);
    ASSERT_EQ(outLen, 96u);
    EXPECT_EQ(out[6] | (out[7] << 8), c.mode);
    EXPECT_EQ(out[8], 0);  // 64 bytes need no padding
    // The header has room for an iv in ECB too, where it must read as zeros: 32 hex digits for 16
    // bytes.
    EXPECT_EQ(ToHex(out.data() + 16, 16), iv.empty() ? std::string(32, '0') : c.iv);
    // The table text contains spaces, so it goes through Hex and back to compare in the same form.
    EXPECT_EQ(ToHex(out.data() + 32, 64), ToHex(Hex(c.cipher).data(), 64));
  }
}

TEST(AesKnownAnswer, ModesDecryptThroughEnvelope) {
  const std::vector<uint8_t> plain = Hex(kSp80038aPlain);
  for (const ModeCase& c : kModeCases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> key = Hex(c.key);
    const std::vector<uint8_t> env = Envelope(c.mode, Hex(c.iv), Hex(c.cipher));
    std::vector<uint8_t> out(64, 0);
    uint32_t outLen = 64;
    // No chaining mode is set on this context, yet both ECB and CBC envelopes must decrypt: mode
    // and iv are taken from the header.
    ContextPtr ctx = KeyedContext(key);
    ASSERT_EQ(AesDecryptStream(ctx.get(), env.data(), 96, out.data(), &outLen), 0u);
    EXPECT_EQ(outLen, 64u);
    EXPECT_EQ(out, plain);
    // The one-shot form gives the same plaintext.
    std::vector<uint8_t> out2(64, 0);
    // Reset because the length serves as the capacity of the next call.
    outLen = 64;
    DecryptBufferAes(key.data(), static_cast<uint32_t>(key.size()), env.data(), 96, out2.data(),
                     &outLen);
    EXPECT_EQ(out2, plain);
  }
}

// Ciphertexts of plaintexts that end in bytes the envelope must not take for
// padding: a whole block of 16 x 0x10, and 13 bytes followed by 03 03 03 (the
// CBC-256 and ECB-256 keys and iv of SP 800-38A F.2.5 and F.1.5). With the
// padding flag set they decrypt in full and the stream form reports 10.
TEST(AesKnownAnswer, PaddingLookalikesAreKept) {
  const std::string key256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
  struct Case {
    const char* name;
    uint16_t mode;
    const char* iv;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"cbc_whole_block_of_16", kAesModeCbc, "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172a 10101010101010101010101010101010",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6 485a5c81519cf378fa36d42b8547edc0"},
      {"cbc_three_threes", kAesModeCbc, "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e1173030303", "96fcd268ef0cd09b288f312d6e1f88b8"},
      {"ecb_three_threes", kAesModeEcb, "", "6bc1bee22e409f96e93d7e1173030303",
       "c2f78ecc7ade42f7985146a0d7e8bdb5"},
  };
  const std::vector<uint8_t> key = Hex(key256);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> plain = Hex(c.plain);
    const uint32_t n = static_cast<uint32_t>(plain.size());
    // With flag 0 the ending is never examined and the status is 0; with flag 1 it is examined and
    // refused. The plaintext must be the same both times.
    for (uint8_t flag : {0, 1}) {
      std::vector<uint8_t> env = Envelope(c.mode, Hex(c.iv), Hex(c.cipher));
      env[8] = flag;
      std::vector<uint8_t> out(n, 0);
      uint32_t outLen = n;
      // The one-shot form has no status, so a refused padding shows only as the full length n,
      // here 32 or 16.
      DecryptBufferAes(key.data(), 32, env.data(), n + 32, out.data(), &outLen);
      EXPECT_EQ(outLen, n);
      EXPECT_EQ(out, plain);
      ContextPtr ctx = KeyedContext(key);
      // n again as capacity; the envelope is 32 bytes longer than the plaintext.
      outLen = n;
      EXPECT_EQ(AesDecryptStream(ctx.get(), env.data(), n + 32, out.data(), &outLen),
                flag ? 10u : 0u);
    }
  }
}

// The only test here that takes generated keys and blocks through all three key sizes. It proves
// that the two directions are inverse, while the known answers prove that they are AES.
TEST(AesKnownAnswer, ScheduleOfEveryKeySizeRoundTripsRandomBlocks) {
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so a failure repeats exactly. Unsigned
  // overflow wraps by definition, and the top byte is used because the low bits of such a
  // generator repeat after short periods.
  auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24); };
  for (uint32_t keyLen : {16u, 24u, 32u}) {
    std::vector<uint8_t> key(keyLen);
    for (uint8_t& b : key) b = next();
    ContextPtr ctx = KeyedContext(key);
    for (int trial = 0; trial < 32; ++trial) {
      uint8_t block[16], copy[16];
      for (uint8_t& b : block) b = next();
      std::memcpy(copy, block, 16);
      AesEncryptBlock(ctx.get(), block, 16);
      // Without this check, two block functions that both left the data alone would pass the round
      // trip.
      EXPECT_NE(std::memcmp(block, copy, 16), 0);
      AesDecryptBlock(ctx.get(), block, 16);
      EXPECT_EQ(std::memcmp(block, copy, 16), 0);
    }
  }
}

}  // namespace
}  // namespace dmfoq
