// Generic blob: any byte string of length L <= 65535, plain or wrapped.
//
//   offset 0   u8      kind: 0 plain, 1 built-in key, 2 caller's key (given
//                      or derived; the built-in key when none is given)
//          1   u16 LE  L
//          3   5       zero
//          8   L (kind 0) or 32 + L rounded up to 16 (kinds 1, 2: envelope)
//    end - 4   u16 LE  XOR of the plain bytes as u16 words (0 for kind 0)
//    end - 2   u16 LE  their sum modulo 65536 (0 for kind 0)
//
// The trailer takes the last 4 bytes of the writer's buffer, so a blob reads
// back when that buffer is exactly L + 12 (kind 0) or roundup16(L) + 44 bytes.
// Readers never read past blobLen and never write more than L bytes to out.
// Codes: 0x6002 size or length not acceptable, 0x6004 unwrap failed, 0x600A
// null pointer, 0x600C key derivation failed, 0x6010 unknown kind, 0x6011
// capacity too small.
#ifndef DMFOQ_CALIB_GENERIC_BLOB_H_
#define DMFOQ_CALIB_GENERIC_BLOB_H_

#include <cstdint>

namespace dmfoq {

constexpr uint32_t kGenericBlobHeadSize = 8;
constexpr uint32_t kGenericBlobTrailerSize = 4;
constexpr int32_t kGenericBlobMaxLength = 65535;

uint32_t WrapGenericBlob(uint8_t* out, int32_t capacity, const uint8_t* data, int32_t length,
                         const uint8_t* keyOrDump, uint32_t keyLen, uint32_t kind);
// out receives the L plain bytes (capacity must be at least L).
uint32_t UnwrapGenericBlob(uint8_t* out, int32_t capacity, const uint8_t* blob, uint32_t blobLen,
                           const uint8_t* keyOrDump, uint32_t keyLen);
// The same with out holding L bytes (see GetGenericBlobPlainSize); *outSize = L.
// Kinds above 2 give 0x6002.
uint32_t UnwrapGenericBlobCopy(uint8_t* out, uint32_t* outSize, const uint8_t* blob,
                               uint32_t blobLen, const uint8_t* keyOrDump, uint32_t keyLen);

// Envelope of length bytes at out (32 + length rounded up to 16 bytes) and
// the XOR and sum words of the data. 0 or -1.
int32_t WrapRecordBuffer(uint8_t* out, const uint8_t* data, int32_t length, const uint8_t* key,
                         uint32_t keyLen, uint16_t* xorWord, uint16_t* sumWord);
// Decrypts an envelope into out (which holds envelopeLen - 32 bytes); 0 when
// the envelope is sound and the plaintext matches both words, else -1.
int32_t UnwrapRecordBuffer(uint8_t* out, const uint8_t* envelope, uint32_t envelopeLen,
                           const uint8_t* key, uint32_t keyLen, uint16_t xorWord,
                           uint16_t sumWord);

// The blob's L for kinds 0..2 (the blob must hold at least 3 bytes), else
// *out = 0 and 0x6002.
uint32_t GetGenericBlobPlainSize(uint32_t* out, const uint8_t* blob);
// Buffer size of a blob: length + 12 (kind 0), roundup16(length) + 44
// (kinds 1, 2); other kinds *out = 0 and 0x6010; length outside 0..65535
// *out = 0 and 0x6002.
uint32_t GetGenericBlobSize(uint32_t* out, int32_t length, uint32_t kind);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_GENERIC_BLOB_H_
