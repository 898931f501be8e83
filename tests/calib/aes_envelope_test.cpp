// Envelope behaviour of the AES component: padding acceptance, size
// queries, status codes, and that the decryptor stays inside its buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "calib/aes.h"

namespace dmfoq {
namespace {

// Runs small plaintexts and malformed arguments through the encryption and decryption calls and
// checks the bytes, lengths and status codes that come back. An envelope is a 32-byte header
// followed by the ciphertext: bytes 6 and 7 hold the mode, low byte first, byte 8 the padding
// flag, and bytes 16 to 31 the iv. Tests encrypt with a keyed context, sometimes alter the header,
// then decrypt with the stream form, which returns a status, or the one-shot form, whose outcome
// shows only in the output buffer and length.
struct ContextDeleter {
  // DestroyAesContext wants the address of a pointer so that it can null it; here that is the
  // deleter's own by-value copy.
  void operator()(AesContext* c) const { DestroyAesContext(&c); }
};
using ContextPtr = std::unique_ptr<AesContext, ContextDeleter>;

// All 32 bytes differ, and tests that need a 128-bit key pass the same array with length 16.
const uint8_t kKey[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

ContextPtr KeyedContext() {
  ContextPtr ctx(CreateAesContext());
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and cannot be used in a
  // function that returns a value.
  EXPECT_EQ(SetAesKey(ctx.get(), kKey, 32), 0u);
  return ctx;
}

// Envelope of a plaintext that is a whole number of blocks, with the
// paddingFlag then forced to 1, so the decryptor tests the plaintext's own
// last bytes as padding.
std::vector<uint8_t> EnvelopeFlagged(const std::vector<uint8_t>& plain) {
  ContextPtr ctx = KeyedContext();
  // Whole blocks get no padding, so the envelope is exactly the header plus the plaintext length.
  std::vector<uint8_t> env(32 + plain.size());
  uint32_t len = static_cast<uint32_t>(env.size());
  EXPECT_EQ(AesEncryptBlocks(ctx.get(), plain.data(), static_cast<uint32_t>(plain.size()),
                             env.data(), &len), 0u);
  // Encryption left this flag at 0. Only the header byte changes, so the ciphertext still decrypts
  // to the same plaintext.
  env[8] = 1;
  return env;
}

// Padding of n bytes counts up 1, 2, ..., n with n from 1 to 15. The last byte gives n, and the
// bytes before it must complete the count: 1 2 3 loses three bytes, while 3 3 3 is kept as data.
TEST(AesEnvelope, PaddingAcceptedOnlyWhenWellFormed) {
  struct Case {
    const char* name;
    std::vector<uint8_t> tail;  // last bytes of a 32-byte plaintext
    // 0 means the padding is refused and all 32 bytes stay.
    uint32_t removed;
  };
  const Case cases[] = {
      {"sixteen_is_no_padding", {16}, 0},
      {"one_two_three_removed", {1, 2, 3}, 3},
      {"single_one_removed", {1}, 1},
      {"three_three_three_kept", {3, 3, 3}, 0},
      {"zero_kept", {0}, 0},
      {"fifteen_run_removed", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> plain(32, 0xA0);
    std::copy(c.tail.begin(), c.tail.end(), plain.end() - c.tail.size());
    const std::vector<uint8_t> env = EnvelopeFlagged(plain);
    std::vector<uint8_t> out(32, 0x55);
    uint32_t outLen = 32;
    DecryptBufferAes(kKey, 32, env.data(), 64, out.data(), &outLen);
    // For the tail 1 2 3 this is 32 - 3 = 29; for a refused tail it stays 32.
    EXPECT_EQ(outLen, 32 - c.removed);
    std::vector<uint8_t> expect = plain;
    std::fill(expect.end() - c.removed, expect.end(), 0);  // removed padding reads as zero
    EXPECT_EQ(out, expect);
    // The stream form reports refused padding.
    ContextPtr ctx = KeyedContext();
    // The length is both capacity on entry and result on return, so it must be reset after the
    // one-shot call may have lowered it.
    outLen = 32;
    EXPECT_EQ(AesDecryptStream(ctx.get(), env.data(), 64, out.data(), &outLen),
              c.removed ? 0u : 10u);
  }
}

// 20 bytes fill one block and 4 bytes of the next, so 12 padding bytes are added: 32 of header
// plus 32 of ciphertext makes 64.
TEST(AesEnvelope, EncryptionPadsWithCountingBytes) {
  ContextPtr ctx = KeyedContext();
  std::vector<uint8_t> plain(20);
  for (int i = 0; i < 20; ++i) plain[i] = static_cast<uint8_t>(200 + i);
  uint32_t len = 0;
  ASSERT_EQ(AesEncryptBlocks(ctx.get(), plain.data(), 20, nullptr, &len), 0u);  // size query
  ASSERT_EQ(len, 64u);
  std::vector<uint8_t> env(64);
  ASSERT_EQ(AesEncryptBlocks(ctx.get(), plain.data(), 20, env.data(), &len), 0u);
  EXPECT_EQ(env[8], 1);
  EXPECT_EQ(env[6] | (env[7] << 8), kAesModeCbc);
  // Raw decryption of the two blocks shows the padding 1..12.
  ContextPtr raw = KeyedContext();
  std::vector<uint8_t> body(env.begin() + 32, env.end());
  // CBC chains the first block to the iv, which the header carries at bytes 16 to 31.
  std::vector<uint8_t> chain(env.begin() + 16, env.begin() + 32);
  for (int k = 0; k < 2; ++k) {
    uint8_t block[16];
    std::memcpy(block, &body[16 * k], 16);
    AesDecryptBlock(raw.get(), block, 16);
    // AesDecryptBlock does no chaining, so the test undoes CBC itself by XOR with the previous
    // ciphertext block.
    for (int i = 0; i < 16; ++i) block[i] ^= chain[i];
    // Taken from body, which still holds the ciphertext; block was decrypted in place.
    chain.assign(&body[16 * k], &body[16 * k] + 16);
    for (int i = 0; i < 16; ++i) {
      const int at = 16 * k + i;
      // Positions 0 to 19 are plaintext; position 20 must hold 1 and position 31 must hold 12.
      EXPECT_EQ(block[i], at < 20 ? plain[at] : at - 20 + 1) << at;
    }
  }
  // And the decryptor removes it again.
  std::vector<uint8_t> out(32);
  uint32_t outLen = 32;
  DecryptBufferAes(kKey, 32, env.data(), 64, out.data(), &outLen);
  EXPECT_EQ(outLen, 20u);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
}

TEST(AesEnvelope, WholeBlocksTravelWithoutPadding) {
  // 0 gives an envelope that is only the header, and 464 gives one of 496 bytes.
  for (uint32_t n : {0u, 16u, 32u, 464u, 512u}) {
    std::vector<uint8_t> plain(n + 1, 0x3C), env(n + 32);  // never an empty buffer
    uint32_t len = n + 32;
    ASSERT_EQ(EncryptBufferAes(kKey, 32, plain.data(), n, env.data(), &len), 0u);
    EXPECT_EQ(len, n + 32);
    EXPECT_EQ(env[8], 0);
  }
}

// Each row spoils one argument of an otherwise valid call, so the status can be traced to that
// argument. The envelope is made once and shared by the rows.
TEST(AesEnvelope, DecryptStatusCodes) {
  ContextPtr ctx = KeyedContext();
  std::vector<uint8_t> plain(32, 7), env(64), out(32);
  uint32_t len = 64;
  ASSERT_EQ(AesEncryptBlocks(ctx.get(), plain.data(), 32, env.data(), &len), 0u);
  ContextPtr noKey(CreateAesContext());
  struct Case {
    const char* name;
    AesContext* ctx;
    const uint8_t* in;
    uint32_t inLen;
    uint8_t* out;
    // Loaded into outLen before the call; 31 is one byte short of the 32 that this envelope needs.
    uint32_t capacity;
    // A flag instead of a pointer, because the length variable is created anew for each row inside
    // the loop.
    bool nullLength;
    uint32_t expect;
  };
  const Case cases[] = {
      {"null_context", nullptr, env.data(), 64, out.data(), 32, false, 2},
      {"null_input", ctx.get(), nullptr, 64, out.data(), 32, false, 3},
      {"not_whole_blocks", ctx.get(), env.data(), 63, out.data(), 32, false, 4},
      {"shorter_than_header", ctx.get(), env.data(), 16, out.data(), 32, false, 4},
      {"null_length", ctx.get(), env.data(), 64, out.data(), 32, true, 6},
      {"no_key", noKey.get(), env.data(), 64, out.data(), 32, false, 7},
      {"capacity_too_small", ctx.get(), env.data(), 64, out.data(), 31, false, 9},
      {"size_query", ctx.get(), env.data(), 64, nullptr, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t outLen = c.capacity;
    EXPECT_EQ(AesDecryptStream(c.ctx, c.in, c.inLen, c.out, c.nullLength ? nullptr : &outLen),
              c.expect);
  }
  // With a null output the call only reports the room needed: 496 - 32 = 464. No real ciphertext
  // is required for that.
  uint32_t outLen = 0;
  std::vector<uint8_t> wrapped(496);
  EXPECT_EQ(AesDecryptStream(ctx.get(), wrapped.data(), 496, nullptr, &outLen), 0u);
  EXPECT_EQ(outLen, 464u);
  // Header fields out of range: nothing is decrypted.
  for (int field : {0, 1}) {
    std::vector<uint8_t> bad = env;
    // Modes 1 and 2 and flags 0 and 1 are the accepted values, so 3 and 2 are the first ones past
    // each range.
    if (field == 0) bad[6] = 3; else bad[8] = 2;
    std::vector<uint8_t> o(32, 0x11);
    uint32_t l = 32;
    EXPECT_EQ(AesDecryptStream(ctx.get(), bad.data(), 64, o.data(), &l), 10u);
    EXPECT_EQ(o, std::vector<uint8_t>(32, 0x11));
  }
}

// The order of the calls matters: the checks build on the state left by earlier ones, such as a
// context that has no key until the first successful SetAesKey.
TEST(AesEnvelope, ContextStatusCodes) {
  ContextPtr ctx(CreateAesContext());
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->chainingMode, kAesModeCbc);
  EXPECT_EQ(SetAesKey(nullptr, kKey, 32), 2u);
  EXPECT_EQ(SetAesKey(ctx.get(), nullptr, 32), 3u);
  for (uint32_t bad : {0u, 15u, 20u, 33u}) EXPECT_EQ(SetAesKey(ctx.get(), kKey, bad), 4u);
  uint8_t block[16] = {};
  EXPECT_EQ(AesDecryptBlock(nullptr, block, 16), 2u);
  EXPECT_EQ(AesDecryptBlock(ctx.get(), nullptr, 16), 3u);
  EXPECT_EQ(AesDecryptBlock(ctx.get(), block, 15), 4u);
  // Still without a key here, which also shows that the rejected key lengths above installed
  // nothing.
  EXPECT_EQ(AesDecryptBlock(ctx.get(), block, 16), 7u);
  EXPECT_EQ(SetAesKey(ctx.get(), kKey, 16), 0u);
  EXPECT_EQ(SetAesKey(ctx.get(), kKey, 32), 0u);  // replaces the schedule
  // A 256-bit key has 14 rounds and so 15 round keys; 11 would mean the 128-bit schedule was still
  // in place.
  EXPECT_EQ(ctx->keySchedule->roundKeys, 15u);
  EXPECT_EQ(SetAesChainingMode(nullptr, 1, nullptr), 2u);
  EXPECT_EQ(SetAesChainingMode(ctx.get(), 3, nullptr), 3u);
  EXPECT_EQ(SetAesChainingMode(ctx.get(), 1, nullptr), 0u);
  EXPECT_EQ(ctx->chainingMode, kAesModeEcb);
  // A null iv sets the stored iv to zeros, replacing the one drawn when the context was created.
  EXPECT_EQ(std::vector<uint8_t>(ctx->iv, ctx->iv + 16), std::vector<uint8_t>(16, 0));
  EXPECT_EQ(SetAesChainingMode(ctx.get(), 2, nullptr), 0u);
  EXPECT_EQ(ctx->chainingMode, kAesModeCbc);

  const uint8_t in[20] = {};
  uint8_t env[64];
  uint32_t len = 64;
  EXPECT_EQ(AesEncryptBlocks(nullptr, in, 20, env, &len), 2u);
  EXPECT_EQ(AesEncryptBlocks(ctx.get(), nullptr, 20, env, &len), 3u);
  EXPECT_EQ(AesEncryptBlocks(ctx.get(), in, 20, env, nullptr), 6u);
  // 20 bytes need an envelope of 64, so 63 is the largest capacity that must be refused.
  len = 63;
  EXPECT_EQ(AesEncryptBlocks(ctx.get(), in, 20, env, &len), 9u);
  ContextPtr noKey(CreateAesContext());
  len = 64;
  EXPECT_EQ(AesEncryptBlocks(noKey.get(), in, 20, env, &len), 7u);

  len = 64;
  // The one-shot form numbers its errors differently: 2 for the key, 3 for its length and 4 for
  // the input.
  EXPECT_EQ(EncryptBufferAes(nullptr, 32, in, 20, env, &len), 2u);
  EXPECT_EQ(EncryptBufferAes(kKey, 31, in, 20, env, &len), 3u);
  EXPECT_EQ(EncryptBufferAes(kKey, 32, nullptr, 20, env, &len), 4u);
  EXPECT_EQ(EncryptBufferAes(kKey, 32, in, 20, env, &len), 0u);
  len = 0;
  EXPECT_EQ(EncryptBufferAes(kKey, 32, in, 20, nullptr, &len), 0u);  // size query
  EXPECT_EQ(len, 64u);

  AesContext* raw = CreateAesContext();
  EXPECT_EQ(DestroyAesContext(&raw), 0u);
  // Clearing the caller's pointer turns a repeated destroy into a reported null argument instead
  // of a double free.
  EXPECT_EQ(raw, nullptr);
  EXPECT_EQ(DestroyAesContext(&raw), 2u);
  EXPECT_EQ(DestroyAesContext(nullptr), 2u);
}

// The iv is drawn on creation, before any key or mode is set, so two contexts can be compared at
// once.
TEST(AesEnvelope, FreshContextsDrawDifferentIvs) {
  ContextPtr a(CreateAesContext()), b(CreateAesContext());
  EXPECT_NE(std::memcmp(a->iv, b->iv, 16), 0);
}

// The function returns nothing, so the sentinel bytes 0x77 and the unchanged length are the only
// evidence that each bad call stopped before writing.
TEST(AesEnvelope, OneShotDecryptionIgnoresBadArguments) {
  std::vector<uint8_t> env(64, 0), out(32, 0x77);
  uint32_t outLen = 32;
  DecryptBufferAes(nullptr, 32, env.data(), 64, out.data(), &outLen);
  DecryptBufferAes(kKey, 30, env.data(), 64, out.data(), &outLen);
  DecryptBufferAes(kKey, 32, nullptr, 64, out.data(), &outLen);
  // 60 is not a whole number of 16-byte blocks.
  DecryptBufferAes(kKey, 32, env.data(), 60, out.data(), &outLen);
  DecryptBufferAes(kKey, 32, env.data(), 64, out.data(), nullptr);
  EXPECT_EQ(outLen, 32u);
  EXPECT_EQ(out, std::vector<uint8_t>(32, 0x77));
}

}  // namespace
}  // namespace dmfoq
