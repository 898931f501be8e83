// Envelope encryption and decryption over the AES block cipher.
//
// CBC: C_k = E(P_k ^ C_{k-1}) with C_{-1} = iv; ECB: C_k = E(P_k). The last
// plaintext block is completed with the bytes 1, 2, ..., p when the length is
// not a multiple of 16. The decryptor never writes more than the capacity it
// is given and never reads past inLen.
#include <cstring>
#include <limits>

#include "calib/aes.h"
#include "calib/secure_wipe.h"

namespace dmfoq {
namespace {

constexpr uint32_t kModeOffset = 6;
constexpr uint32_t kPaddingFlagOffset = 8;
constexpr uint32_t kIvOffset = 16;

}  // namespace

uint32_t AesDecryptStream(AesContext* ctx, const uint8_t* in, uint32_t inLen, uint8_t* out,
                          uint32_t* outLen) {
  if (!ctx) return kAesNullContext;
  if (!in) return kAesNullArgument;
  if (inLen % kAesBlockSize != 0 || inLen < kAesEnvelopeHeaderSize) return kAesBadLength;
  if (!outLen) return kAesNullLength;
  const uint32_t capacity = *outLen;
  const uint32_t n = inLen - kAesEnvelopeHeaderSize;
  *outLen = n;
  if (!out) return kAesOk;
  if (!ctx->keySchedule) return kAesNoKey;
  if (capacity < n) return kAesCapacity;
  const uint16_t mode = static_cast<uint16_t>(in[kModeOffset] | (in[kModeOffset + 1] << 8));
  const uint8_t paddingFlag = in[kPaddingFlagOffset];
  if ((mode != kAesModeEcb && mode != kAesModeCbc) || paddingFlag > 1) return kAesBadEnvelope;

  const uint8_t* cipher = in + kAesEnvelopeHeaderSize;
  std::memcpy(out, cipher, n);
  for (uint32_t k = 0; k < n; k += kAesBlockSize) {
    if (AesDecryptBlock(ctx, out + k, kAesBlockSize) != kAesOk) break;
    if (mode == kAesModeCbc) {
      const uint8_t* chain = k == 0 ? in + kIvOffset : cipher + k - kAesBlockSize;
      for (uint32_t i = 0; i < kAesBlockSize; ++i) out[k + i] ^= chain[i];
    }
  }
  if (paddingFlag == 1) {
    const uint32_t p = n > 0 ? out[n - 1] : 0;
    bool valid = p >= 1 && p <= 15;
    for (uint32_t i = 0; valid && i < p; ++i) valid = out[n - p + i] == i + 1;
    if (!valid) return kAesBadEnvelope;
    std::memset(out + n - p, 0, p);
    *outLen = n - p;
  }
  return kAesOk;
}

uint32_t AesEncryptBlocks(AesContext* ctx, const uint8_t* in, uint32_t inLen, uint8_t* out,
                          uint32_t* outLen) {
  if (!ctx) return kAesNullContext;
  if (!in) return kAesNullArgument;
  if (!outLen) return kAesNullLength;
  // The envelope size must stay representable.
  if (inLen > std::numeric_limits<uint32_t>::max() - 2 * kAesEnvelopeHeaderSize) {
    return kAesBadLength;
  }
  const uint32_t p = inLen % kAesBlockSize ? kAesBlockSize - inLen % kAesBlockSize : 0;
  const uint32_t envelope = kAesEnvelopeHeaderSize + inLen + p;
  const uint32_t capacity = *outLen;
  *outLen = envelope;
  if (!out) return kAesOk;
  if (capacity < envelope) return kAesCapacity;
  if (!ctx->keySchedule) return kAesNoKey;

  for (uint32_t i = 0; i < 16; ++i) out[i] = DrawRandomByte(ctx->pool);
  out[kModeOffset] = static_cast<uint8_t>(ctx->chainingMode & 0xFF);
  out[kModeOffset + 1] = static_cast<uint8_t>(ctx->chainingMode >> 8);
  out[kPaddingFlagOffset] = p > 0 ? 1 : 0;
  std::memcpy(out + kIvOffset, ctx->iv, kAesBlockSize);

  const bool cbc = (ctx->chainingMode & kAesModeCbc) != 0;
  uint8_t* cipher = out + kAesEnvelopeHeaderSize;
  const uint8_t* chain = ctx->iv;
  for (uint32_t k = 0; k < inLen + p; k += kAesBlockSize) {
    uint8_t block[kAesBlockSize];
    for (uint32_t i = 0; i < kAesBlockSize; ++i) {
      const uint32_t at = k + i;
      block[i] = at < inLen ? in[at] : static_cast<uint8_t>(at - inLen + 1);
      if (cbc) block[i] ^= chain[i];
    }
    AesEncryptBlock(ctx, block, kAesBlockSize);
    std::memcpy(cipher + k, block, kAesBlockSize);
    WipeBytes(block, sizeof block);
    chain = cipher + k;
  }
  return kAesOk;
}

void DecryptBufferAes(const uint8_t* key, uint32_t keyLen, const uint8_t* in, uint32_t inLen,
                      uint8_t* out, uint32_t* outLen) {
  if (!key || (keyLen != 16 && keyLen != 24 && keyLen != 32) || !in) return;
  AesContext* ctx = CreateAesContext();
  if (!ctx) return;
  if (SetAesKey(ctx, key, keyLen) == kAesOk) {
    AesDecryptStream(ctx, in, inLen, out, outLen);  // reports nothing by design
  }
  DestroyAesContext(&ctx);
}

uint32_t EncryptBufferAes(const uint8_t* key, uint32_t keyLen, const uint8_t* in, uint32_t inLen,
                          uint8_t* out, uint32_t* outLen) {
  // The one-shot form numbers its own argument checks: 2 null key, 3 key
  // length, 4 null input (the same values as the context codes, other causes).
  if (!key) return kAesNullContext;
  if (keyLen != 16 && keyLen != 24 && keyLen != 32) return kAesNullArgument;
  if (!in) return kAesBadLength;
  AesContext* ctx = CreateAesContext();
  if (!ctx) return kAesContextNotCreated;
  uint32_t status = SetAesKey(ctx, key, keyLen);
  if (status == kAesOk) status = AesEncryptBlocks(ctx, in, inLen, out, outLen);
  DestroyAesContext(&ctx);
  return status;
}

}  // namespace dmfoq
