// AES block cipher and context (FIPS-197).
//
// State bytes are kept in input order: byte r + 4c is row r, column c. Key
// expansion: Nk = keyLen/4 words, Nr = Nk + 6 rounds, 4 (Nr + 1) words;
// w[i] = w[i-Nk] ^ SubWord(RotWord(w[i-1])) ^ Rcon[i/Nk] when i mod Nk = 0,
// w[i-Nk] ^ SubWord(w[i-1]) when Nk = 8 and i mod Nk = 4, else
// w[i-Nk] ^ w[i-1]. Decryption is the inverse cipher (InvShiftRows,
// InvSubBytes, AddRoundKey, InvMixColumns with the 9/11/13/14 tables).
#include "calib/aes.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>

#include "calib/aes_tables.h"
#include "calib/secure_wipe.h"

namespace dmfoq {
namespace {

using namespace aes_tables;

void ReleaseSchedule(AesKeySchedule* ks) {
  if (!ks) return;
  if (ks->key) {
    WipeBytes(ks->key, ks->keyLength);
    std::free(ks->key);
  }
  if (ks->schedule) {
    WipeBytes(ks->schedule, ks->scheduleLength);
    std::free(ks->schedule);
  }
  WipeBytes(ks, sizeof *ks);
  std::free(ks);
}

// Seed of the pool: the pool only feeds filler bytes and initialisation
// vectors, so an unpredictable seed is wanted but not required to be secret.
void SeedPool(RandomPool* pool) {
  static uint32_t counter = 0;
  // The seed area is the first 256 bytes of the result array; 32 bytes of
  // system entropy fill its head (each draw is a system call).
  const uint32_t entropyWords = 8;
  std::memset(pool->results, 0, sizeof pool->results);
  try {
    std::random_device rd;
    for (uint32_t i = 0; i < entropyWords; ++i) pool->results[i] = rd();
  } catch (...) {
    // No entropy source: fall back to the clock; still distinct per context.
  }
  const uint64_t t = static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  pool->results[0] ^= static_cast<uint32_t>(t);
  pool->results[1] ^= static_cast<uint32_t>(t >> 32);
  pool->results[2] ^= ++counter;
}

void DrawBytes(RandomPool* pool, uint8_t* out, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) out[i] = DrawRandomByte(pool);
}

inline void AddRoundKey(uint8_t* s, const uint8_t* rk) {
  for (int i = 0; i < 16; ++i) s[i] ^= rk[i];
}

void EncryptBlockRaw(const AesKeySchedule* ks, uint8_t* s) {
  const uint32_t nr = ks->roundKeys - 1;
  const uint8_t* rk = ks->schedule;
  AddRoundKey(s, rk);
  for (uint32_t round = 1; round <= nr; ++round) {
    uint8_t t[16];
    // SubBytes + ShiftRows: row r moves left by r columns.
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) t[r + 4 * c] = kSbox[s[r + 4 * ((c + r) & 3)]];
    }
    if (round != nr) {
      for (int c = 0; c < 4; ++c) {
        const uint8_t a0 = t[4 * c], a1 = t[4 * c + 1], a2 = t[4 * c + 2], a3 = t[4 * c + 3];
        s[4 * c + 0] = static_cast<uint8_t>(kMul2[a0] ^ kMul3[a1] ^ a2 ^ a3);
        s[4 * c + 1] = static_cast<uint8_t>(a0 ^ kMul2[a1] ^ kMul3[a2] ^ a3);
        s[4 * c + 2] = static_cast<uint8_t>(a0 ^ a1 ^ kMul2[a2] ^ kMul3[a3]);
        s[4 * c + 3] = static_cast<uint8_t>(kMul3[a0] ^ a1 ^ a2 ^ kMul2[a3]);
      }
    } else {
      std::memcpy(s, t, 16);
    }
    AddRoundKey(s, rk + 16 * round);
  }
}

void DecryptBlockRaw(const AesKeySchedule* ks, uint8_t* s) {
  const uint32_t nr = ks->roundKeys - 1;
  const uint8_t* rk = ks->schedule;
  AddRoundKey(s, rk + 16 * nr);
  for (uint32_t round = nr; round >= 1; --round) {
    uint8_t t[16];
    // InvShiftRows + InvSubBytes: row r moves right by r columns.
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) t[r + 4 * ((c + r) & 3)] = kInvSbox[s[r + 4 * c]];
    }
    AddRoundKey(t, rk + 16 * (round - 1));
    if (round != 1) {
      for (int c = 0; c < 4; ++c) {
        const uint8_t a0 = t[4 * c], a1 = t[4 * c + 1], a2 = t[4 * c + 2], a3 = t[4 * c + 3];
        s[4 * c + 0] = static_cast<uint8_t>(kMul14[a0] ^ kMul11[a1] ^ kMul13[a2] ^ kMul9[a3]);
        s[4 * c + 1] = static_cast<uint8_t>(kMul9[a0] ^ kMul14[a1] ^ kMul11[a2] ^ kMul13[a3]);
        s[4 * c + 2] = static_cast<uint8_t>(kMul13[a0] ^ kMul9[a1] ^ kMul14[a2] ^ kMul11[a3]);
        s[4 * c + 3] = static_cast<uint8_t>(kMul11[a0] ^ kMul13[a1] ^ kMul9[a2] ^ kMul14[a3]);
      }
    } else {
      std::memcpy(s, t, 16);
    }
  }
}

}  // namespace

AesContext* CreateAesContext() {
  AesContext* ctx = static_cast<AesContext*>(std::calloc(1, sizeof(AesContext)));
  if (!ctx) return nullptr;
  ctx->pool = static_cast<RandomPool*>(std::calloc(1, sizeof(RandomPool)));
  if (!ctx->pool) {
    std::free(ctx);
    return nullptr;
  }
  SeedPool(ctx->pool);
  InitRandomPool(ctx->pool, 1);
  DrawBytes(ctx->pool, ctx->iv, kAesBlockSize);
  ctx->chainingMode = kAesModeCbc;
  return ctx;
}

uint32_t DestroyAesContext(AesContext** ctx) {
  if (!ctx || !*ctx) return kAesNullContext;
  AesContext* c = *ctx;
  ReleaseSchedule(c->keySchedule);
  if (c->pool) {
    WipeBytes(c->pool, sizeof *c->pool);
    std::free(c->pool);
  }
  WipeBytes(c, sizeof *c);
  std::free(c);
  *ctx = nullptr;
  return kAesOk;
}

uint32_t SetAesKey(AesContext* ctx, const uint8_t* key, uint32_t keyLen) {
  if (!ctx) return kAesNullContext;
  if (!key) return kAesNullArgument;
  if (keyLen != 16 && keyLen != 24 && keyLen != 32) return kAesBadLength;
  const uint32_t nk = keyLen / 4;
  const uint32_t nr = nk + 6;
  const uint32_t words = 4 * (nr + 1);
  AesKeySchedule* ks = static_cast<AesKeySchedule*>(std::calloc(1, sizeof(AesKeySchedule)));
  if (!ks) return kAesOutOfMemory;
  ks->key = static_cast<uint8_t*>(std::malloc(keyLen));
  ks->schedule = static_cast<uint8_t*>(std::malloc(4 * words));
  ks->keyLength = keyLen;
  ks->scheduleLength = 4 * words;
  if (!ks->key || !ks->schedule) {
    ReleaseSchedule(ks);
    return kAesOutOfMemory;
  }
  ks->roundKeys = nr + 1;
  ks->keyWords = nk;
  std::memcpy(ks->key, key, keyLen);
  uint8_t* w = ks->schedule;
  std::memcpy(w, key, keyLen);
  for (uint32_t i = nk; i < words; ++i) {
    uint8_t t[4];
    std::memcpy(t, w + 4 * (i - 1), 4);
    if (i % nk == 0) {
      const uint8_t t0 = t[0];
      t[0] = static_cast<uint8_t>(kSbox[t[1]] ^ kRcon[i / nk]);
      t[1] = kSbox[t[2]];
      t[2] = kSbox[t[3]];
      t[3] = kSbox[t0];
    } else if (nk == 8 && i % nk == 4) {
      for (uint8_t& b : t) b = kSbox[b];
    }
    for (int k = 0; k < 4; ++k) w[4 * i + k] = static_cast<uint8_t>(w[4 * (i - nk) + k] ^ t[k]);
  }
  ReleaseSchedule(ctx->keySchedule);
  ctx->keySchedule = ks;
  return kAesOk;
}

uint32_t SetAesChainingMode(AesContext* ctx, uint32_t mode, const uint8_t* iv) {
  if (!ctx) return kAesNullContext;
  if (mode == kAesModeEcb) {
    ctx->chainingMode = kAesModeEcb;
    std::memset(ctx->iv, 0, sizeof ctx->iv);
    return kAesOk;
  }
  if (mode == kAesModeCbc) {
    ctx->chainingMode = kAesModeCbc;
    if (iv) {
      std::memcpy(ctx->iv, iv, kAesBlockSize);
    } else {
      DrawBytes(ctx->pool, ctx->iv, kAesBlockSize);
    }
    return kAesOk;
  }
  return kAesNullArgument;
}

uint32_t AesDecryptBlock(AesContext* ctx, uint8_t* block, uint32_t len) {
  if (!ctx) return kAesNullContext;
  if (!block) return kAesNullArgument;
  if (len != kAesBlockSize) return kAesBadLength;
  if (!ctx->keySchedule) return kAesNoKey;
  DecryptBlockRaw(ctx->keySchedule, block);
  return kAesOk;
}

uint32_t AesEncryptBlock(AesContext* ctx, uint8_t* block, uint32_t len) {
  if (!ctx) return kAesNullContext;
  if (!block) return kAesNullArgument;
  if (len != kAesBlockSize) return kAesBadLength;
  if (!ctx->keySchedule) return kAesNoKey;
  EncryptBlockRaw(ctx->keySchedule, block);
  return kAesOk;
}

}  // namespace dmfoq
