#include "calib/generic_blob.h"

#include <cstring>
#include <vector>

#include "calib/aes.h"
#include "calib/check_words.h"
#include "calib/container_writer.h"
#include "calib/dump_key.h"
#include "calib/secure_wipe.h"

namespace dmfoq {
namespace {

constexpr uint32_t kSizeNotRecognised = 0x6002;
constexpr uint32_t kUnwrapFailed = 0x6004;
constexpr uint32_t kNoData = 0x600A;
constexpr uint32_t kBadKind = 0x6010;
constexpr uint32_t kCapacity = 0x6011;

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline void PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

uint32_t BlobKey(uint8_t* key, uint32_t kind, const uint8_t* keyOrDump, uint32_t keyLen) {
  return ResolveCalibrationKey(key, kind == 1 ? nullptr : keyOrDump, keyLen);
}

// Decrypts the envelope into out (capacity envelopeLen - 32) and reports the
// plaintext length; false for any envelope the decryptor refuses.
bool DecryptEnvelope(uint8_t* out, const uint8_t* envelope, uint32_t envelopeLen,
                     const uint8_t* key, uint32_t keyLen, uint32_t* plainLen) {
  if (envelopeLen < kAesEnvelopeHeaderSize || envelopeLen % kAesBlockSize != 0) return false;
  AesContext* ctx = CreateAesContext();
  if (!ctx) return false;
  uint32_t status = SetAesKey(ctx, key, keyLen);
  *plainLen = envelopeLen - kAesEnvelopeHeaderSize;
  if (status == kAesOk) status = AesDecryptStream(ctx, envelope, envelopeLen, out, plainLen);
  DestroyAesContext(&ctx);
  return status == kAesOk;
}

// Shared reader: validates the blob and writes its L plain bytes to out.
uint32_t ReadBlob(uint8_t* out, const uint8_t* blob, uint32_t blobLen, const uint8_t* keyOrDump,
                  uint32_t keyLen, uint32_t* plainLength) {
  const uint32_t kind = blob[0];
  const uint32_t length = Le16(blob + 1);
  *plainLength = length;
  if (kind == 0) {
    if (blobLen - kGenericBlobHeadSize - kGenericBlobTrailerSize < length) {
      return kSizeNotRecognised;
    }
    if (length) std::memcpy(out, blob + kGenericBlobHeadSize, length);
    return 0;
  }
  uint8_t key[kCalibKeySizeBytes];
  uint32_t status = BlobKey(key, kind, keyOrDump, keyLen);
  if (status == 0) {
    const uint32_t envelopeLen = blobLen - kGenericBlobHeadSize - kGenericBlobTrailerSize;
    std::vector<uint8_t> plain(envelopeLen >= kAesEnvelopeHeaderSize
                                   ? envelopeLen - kAesEnvelopeHeaderSize : 0);
    uint32_t plainLen = 0;
    const bool sound = DecryptEnvelope(plain.data(), blob + kGenericBlobHeadSize, envelopeLen,
                                       key, kCalibKeySizeBytes, &plainLen);
    uint16_t x = 0, s = 0;
    if (sound) ComputeCheckWordsOfBytes(plain.data(), plainLen, &x, &s);
    if (!sound || plainLen != length || x != Le16(blob + blobLen - 4) ||
        s != Le16(blob + blobLen - 2)) {
      status = kUnwrapFailed;
    } else if (length) {
      std::memcpy(out, plain.data(), length);
    }
    WipeBytes(plain.data(), plain.size());
  }
  WipeBytes(key, sizeof key);
  return status;
}

}  // namespace

int32_t WrapRecordBuffer(uint8_t* out, const uint8_t* data, int32_t length, const uint8_t* key,
                         uint32_t keyLen, uint16_t* xorWord, uint16_t* sumWord) {
  static const uint8_t kEmpty = 0;
  if (!out || length < 0 || (length > 0 && !data) || !key || !xorWord || !sumWord) return -1;
  const uint8_t* src = length > 0 ? data : &kEmpty;
  ComputeCheckWordsOfBytes(src, static_cast<uint32_t>(length), xorWord, sumWord);
  uint32_t envelopeLen = static_cast<uint32_t>(RoundUpToMultiple(length, 16)) + 32;
  return EncryptBufferAes(key, keyLen, src, static_cast<uint32_t>(length), out, &envelopeLen) ==
                 kAesOk ? 0 : -1;
}

int32_t UnwrapRecordBuffer(uint8_t* out, const uint8_t* envelope, uint32_t envelopeLen,
                           const uint8_t* key, uint32_t keyLen, uint16_t xorWord,
                           uint16_t sumWord) {
  if (!out || !envelope || !key) return -1;
  uint32_t plainLen = 0;
  if (!DecryptEnvelope(out, envelope, envelopeLen, key, keyLen, &plainLen)) return -1;
  uint16_t x, s;
  ComputeCheckWordsOfBytes(out, plainLen, &x, &s);
  return x == xorWord && s == sumWord ? 0 : -1;
}

uint32_t WrapGenericBlob(uint8_t* out, int32_t capacity, const uint8_t* data, int32_t length,
                         const uint8_t* keyOrDump, uint32_t keyLen, uint32_t kind) {
  if (kind > 2) return kBadKind;
  if (!out || (length > 0 && !data)) return kNoData;
  if (length < 0 || length > kGenericBlobMaxLength) return kSizeNotRecognised;
  uint32_t needed = 0;
  GetGenericBlobSize(&needed, length, kind);
  if (capacity < 0 || static_cast<uint32_t>(capacity) < needed) return kCapacity;
  uint8_t* trailer = out + capacity - kGenericBlobTrailerSize;
  if (kind == 0) {
    std::memset(out, 0, kGenericBlobHeadSize);
    PutLe16(out + 1, static_cast<uint16_t>(length));
    if (length) std::memcpy(out + kGenericBlobHeadSize, data, static_cast<size_t>(length));
    std::memset(trailer, 0, kGenericBlobTrailerSize);
    return 0;
  }
  uint8_t key[kCalibKeySizeBytes];
  uint32_t status = BlobKey(key, kind, keyOrDump, keyLen);
  if (status == 0) {
    uint16_t x = 0, s = 0;
    if (WrapRecordBuffer(out + kGenericBlobHeadSize, data, length, key, kCalibKeySizeBytes, &x,
                         &s) != 0) {
      status = kUnwrapFailed;
    } else {
      std::memset(out, 0, kGenericBlobHeadSize);
      out[0] = static_cast<uint8_t>(kind);
      PutLe16(out + 1, static_cast<uint16_t>(length));
      PutLe16(trailer, x);
      PutLe16(trailer + 2, s);
    }
  }
  WipeBytes(key, sizeof key);
  return status;
}

uint32_t UnwrapGenericBlob(uint8_t* out, int32_t capacity, const uint8_t* blob, uint32_t blobLen,
                           const uint8_t* keyOrDump, uint32_t keyLen) {
  if (!blob) return kNoData;
  if (blobLen < kGenericBlobHeadSize + kGenericBlobTrailerSize) return kSizeNotRecognised;
  if (blob[0] > 2) return kBadKind;
  const uint32_t length = Le16(blob + 1);
  if (capacity < 0 || static_cast<uint32_t>(capacity) < length) return kCapacity;
  if (!out && length > 0) return kNoData;
  uint32_t plainLength = 0;
  return ReadBlob(out, blob, blobLen, keyOrDump, keyLen, &plainLength);
}

uint32_t UnwrapGenericBlobCopy(uint8_t* out, uint32_t* outSize, const uint8_t* blob,
                               uint32_t blobLen, const uint8_t* keyOrDump, uint32_t keyLen) {
  if (!blob || !outSize) return kNoData;
  if (blobLen < kGenericBlobHeadSize + kGenericBlobTrailerSize) return kSizeNotRecognised;
  if (blob[0] > 2) return kSizeNotRecognised;
  if (!out && Le16(blob + 1) > 0) return kNoData;
  uint32_t plainLength = 0;
  const uint32_t status = ReadBlob(out, blob, blobLen, keyOrDump, keyLen, &plainLength);
  if (status == 0) *outSize = plainLength;
  return status;
}

uint32_t GetGenericBlobPlainSize(uint32_t* out, const uint8_t* blob) {
  if (!out || !blob) return kNoData;
  if (blob[0] > 2) {
    *out = 0;
    return kSizeNotRecognised;
  }
  *out = Le16(blob + 1);
  return 0;
}

uint32_t GetGenericBlobSize(uint32_t* out, int32_t length, uint32_t kind) {
  if (!out) return kNoData;
  if (kind > 2) {
    *out = 0;
    return kBadKind;
  }
  if (length < 0 || length > kGenericBlobMaxLength) {
    *out = 0;
    return kSizeNotRecognised;
  }
  *out = kind == 0 ? static_cast<uint32_t>(length) + 12
                   : static_cast<uint32_t>(RoundUpToMultiple(length, 16)) + 44;
  return 0;
}

}  // namespace dmfoq
