// AES (FIPS-197) with 128-, 192- and 256-bit keys, ECB and CBC, and the
// envelope format of wrapped calibration data:
//
//   offset  0  6 bytes   filler (random, ignored on decryption)
//           6  u16 LE    chainingMode: 1 ECB, 2 CBC
//           8  u8        paddingFlag: 0 none, 1 the plaintext ends in 1, 2, ..., p
//           9  7 bytes   filler
//          16  16 bytes  iv (zero in ECB)
//          32  n x 16    ciphertext
//
// Padding p = 16 - (length mod 16) is added only when the length is not a
// multiple of 16 (1 <= p <= 15). Status codes of this component: 0 success,
// 2 null context, 3 null key/block/input or bad mode, 4 bad key or data
// length, 6 null length pointer, 7 no key set, 8 out of memory, 9 output
// capacity too small, 10 bad envelope header or padding.
#ifndef DMFOQ_CALIB_AES_H_
#define DMFOQ_CALIB_AES_H_

#include <cstdint>

#include "calib/isaac.h"

namespace dmfoq {

constexpr uint32_t kAesBlockSize = 16;
constexpr uint32_t kAesEnvelopeHeaderSize = 32;
constexpr uint16_t kAesModeEcb = 1;
constexpr uint16_t kAesModeCbc = 2;

enum AesStatus : uint32_t {
  kAesOk = 0,
  kAesContextNotCreated = 1,  // EncryptBufferAes only
  kAesNullContext = 2,
  kAesNullArgument = 3,
  kAesBadLength = 4,
  kAesNullLength = 6,
  kAesNoKey = 7,
  kAesOutOfMemory = 8,
  kAesCapacity = 9,
  kAesBadEnvelope = 10,
};

// Key schedule record; both buffers come from the C allocator and are wiped
// before they are released.
struct AesKeySchedule {
  uint32_t keyLength;       // bytes: 16, 24 or 32
  uint8_t* key;             // copy of the key
  uint32_t scheduleLength;  // bytes: 16 x roundKeys
  uint8_t* schedule;        // 4 (Nr + 1) words, 4 bytes each
  uint32_t roundKeys;       // Nr + 1
  uint32_t keyWords;        // Nk
};

struct AesContext {
  RandomPool* pool;
  AesKeySchedule* keySchedule;  // null until SetAesKey succeeds
  uint16_t chainingMode;        // bit 0 ECB, bit 1 CBC
  uint8_t iv[kAesBlockSize];
};

// New context: seeded pool, CBC, iv drawn from the pool. Null when memory is
// short (nothing left allocated).
AesContext* CreateAesContext();
// Releases the key buffers (wiped), the key record, the pool and the context
// and sets *ctx to null. 2 when ctx or *ctx is null.
uint32_t DestroyAesContext(AesContext** ctx);
// Key expansion; replaces an earlier schedule. 2, 3, 4 or 8 on failure.
uint32_t SetAesKey(AesContext* ctx, const uint8_t* key, uint32_t keyLen);
// Mode 1: ECB, iv cleared. Mode 2: CBC, iv = the 16 bytes given or, with iv
// null, 16 bytes from the pool. 2 null context, 3 other mode.
uint32_t SetAesChainingMode(AesContext* ctx, uint32_t mode, const uint8_t* iv);
// One 16-byte block in place: 2 null context, 3 null block, 4 len not 16,
// 7 no key.
uint32_t AesDecryptBlock(AesContext* ctx, uint8_t* block, uint32_t len);
uint32_t AesEncryptBlock(AesContext* ctx, uint8_t* block, uint32_t len);

// Decrypts an envelope of inLen bytes. *outLen holds the capacity of out on
// entry and the plaintext length (padding removed) on return. With out null
// it only sets *outLen to inLen - 32. 2, 3, 4 (length not a multiple of 16 or
// shorter than the header), 6, 7, 9, 10.
uint32_t AesDecryptStream(AesContext* ctx, const uint8_t* in, uint32_t inLen, uint8_t* out,
                          uint32_t* outLen);
// Envelope encryption with the context's mode and iv: *outLen holds the
// capacity on entry and the envelope size on return (also for a size query
// with out null). 2, 3, 6, 9, 7.
uint32_t AesEncryptBlocks(AesContext* ctx, const uint8_t* in, uint32_t inLen, uint8_t* out,
                          uint32_t* outLen);

// One-shot decryption of an envelope with a fresh context; reports no status
// (see AesDecryptStream for when out is written). *outLen as above.
void DecryptBufferAes(const uint8_t* key, uint32_t keyLen, const uint8_t* in, uint32_t inLen,
                      uint8_t* out, uint32_t* outLen);
// One-shot encryption (CBC, fresh random iv): 0, 1 context not created,
// 2 null key, 3 key length, 4 null input, or the codes of SetAesKey and
// AesEncryptBlocks. *outLen as for AesEncryptBlocks.
uint32_t EncryptBufferAes(const uint8_t* key, uint32_t keyLen, const uint8_t* in, uint32_t inLen,
                          uint8_t* out, uint32_t* outLen);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_AES_H_
