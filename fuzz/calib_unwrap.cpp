// Fuzzes the unwrapping side of calibration data: wrapped records (alone and
// inside wrapped tables), AES envelopes, generic blobs, and module memory
// dumps (key derivation and the values read from them).
//
// The whole input is the object under test, at its own size; records and
// table entries are copied into buffers of exactly their size, so a read past
// them is reported. Seeds are made with kFuzzKey, so a mutation that keeps an
// envelope sound reaches the word cipher and the check words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "calib/aes.h"
#include "calib/dump_key.h"
#include "calib/generic_blob.h"
#include "calib/record_unwrap.h"

namespace {

const uint8_t kFuzzKey[32] = {0xF0, 0x0D, 0x5E, 0xED, 1,  2,  3,  4,  5,  6,  7,
                              8,    9,    10,   11,   12, 13, 14, 15, 16, 17, 18,
                              19,   20,   21,   22,   23, 24, 25, 26, 27, 28};

volatile uint32_t gSink;

void Mix(const uint8_t* p, size_t n) {
  uint32_t h = gSink;
  for (size_t i = 0; i < n; ++i) h = h * 31 + p[i];
  gSink = h;
}

void UnwrapRecordAt(const uint8_t* data, uint32_t wrappedSize, const uint8_t* key) {
  std::vector<uint8_t> wrapped(data, data + wrappedSize);
  std::vector<uint8_t> out(wrappedSize - 32);
  const int32_t r = wrappedSize == 496 ? dmfoq::UnwrapCalibrationRecordV1(out.data(), wrapped.data(), key)
                                       : dmfoq::UnwrapCalibrationRecordV3(out.data(), wrapped.data(), key);
  gSink += static_cast<uint32_t>(r);
  if (r == 0) Mix(out.data(), out.size());
}

void Tables(const uint8_t* data, size_t size, const uint8_t* key) {
  uint32_t wrapped, count;
  switch (size) {
    case 1499: wrapped = 496; count = 3; break;
    case 2993: wrapped = 496; count = 6; break;
    case 1643: wrapped = 544; count = 3; break;
    default: return;
  }
  for (uint32_t k = 0; k < count; ++k) UnwrapRecordAt(data + 5 + k * (wrapped + 2) + 2, wrapped, key);
}

void Dumps(const uint8_t* data, size_t size) {
  const uint32_t len = static_cast<uint32_t>(size);
  uint8_t key[32];
  gSink += dmfoq::DeriveCalibrationKey(len, data, key);
  Mix(key, sizeof key);
  uint8_t derived[32];
  uint32_t derivedLen = 0;
  dmfoq::DeriveKeyWords(len, data, &derivedLen, derived);
  Mix(derived, derivedLen);
  std::vector<uint8_t> container(dmfoq::kDumpEmbeddedContainerSize);
  uint32_t csize = 0;
  if (dmfoq::ExtractCalibrationFromDump(len, data, &csize, container.data())) {
    Tables(container.data(), csize, key);
  }
  uint16_t a, b, c, d;
  if (dmfoq::ReadDumpWords(len, data, &a, &b, &c, &d)) gSink += a ^ b ^ c ^ d;
  if (size == 8192) {
    float slope, base;
    for (uint32_t kind : {5u, 6u}) {
      if (dmfoq::ReadDumpFocusValues(kind, data, &slope, &base)) {
        uint32_t bits;
        std::memcpy(&bits, &slope, 4);
        gSink += bits;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 16) + 64) return 0;
  const uint32_t len = static_cast<uint32_t>(size);
  for (const uint8_t* key : {kFuzzKey, dmfoq::DefaultCalibrationKey()}) {
    if (size == 496 || size == 544) UnwrapRecordAt(data, len, key);
    Tables(data, size, key);
  }

  // Envelope decryption with the capacity exactly the ciphertext size.
  std::vector<uint8_t> plain(size >= 32 ? size - 32 : 0);
  uint32_t outLen = static_cast<uint32_t>(plain.size());
  dmfoq::DecryptBufferAes(kFuzzKey, 32, data, len, plain.data(), &outLen);
  Mix(plain.data(), plain.size());

  // The stream form with capacities around the ciphertext size.
  if (size >= 32) {
    if (dmfoq::AesContext* ctx = dmfoq::CreateAesContext()) {
      dmfoq::SetAesKey(ctx, kFuzzKey, 32);
      const uint32_t n = len - 32;
      for (uint32_t capacity : {n, n > 0 ? n - 1 : 0u}) {
        std::vector<uint8_t> exact(capacity);
        uint32_t got = capacity;
        gSink += dmfoq::AesDecryptStream(ctx, data, len, exact.data(), &got);
        Mix(exact.data(), exact.size());
      }
      dmfoq::DestroyAesContext(&ctx);
    }
  }

  // An envelope with its two trailer words taken from the input's end.
  if (size >= 36) {
    const uint32_t envelopeLen = len - 4;
    std::vector<uint8_t> exact(envelopeLen - 32);
    const uint16_t x = static_cast<uint16_t>(data[len - 4] | (data[len - 3] << 8));
    const uint16_t s = static_cast<uint16_t>(data[len - 2] | (data[len - 1] << 8));
    gSink += static_cast<uint32_t>(
        dmfoq::UnwrapRecordBuffer(exact.data(), data, envelopeLen, kFuzzKey, 32, x, s));
  }

  // Generic blobs: the key given, the built-in key, and the input itself as
  // the dump a key is derived from (which fails unless its size is a dump's).
  std::vector<uint8_t> out(65535);
  for (uint32_t keyLen : {32u, 0u, len}) {
    const uint8_t* key = keyLen == 32 ? kFuzzKey : keyLen ? data : nullptr;
    if (dmfoq::UnwrapGenericBlob(out.data(), static_cast<int32_t>(out.size()), data, len, key,
                                 keyLen) == 0) {
      Mix(out.data(), 64);
    }
    uint32_t plainSize = 0;
    if (size >= 3 && dmfoq::GetGenericBlobPlainSize(&plainSize, data) == 0) {
      std::vector<uint8_t> exact(plainSize);
      uint32_t got = 0;
      if (dmfoq::UnwrapGenericBlobCopy(exact.data(), &got, data, len, key, keyLen) == 0) {
        Mix(exact.data(), got);
      }
    }
  }
  Dumps(data, size);
  return 0;
}
