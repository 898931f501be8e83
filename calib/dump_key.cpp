// Key derivation from a module memory dump.
//
// 1. Recognise the size and, for 1024 and 8192 bytes, the layout.
// 2. Gather the layout's identity bytes into a work block.
// 3. Build the derived block: 16-bit mixer results over fixed regions, high
//    byte first, marker bytes, and a closing byte from the bytes before it.
// 4. Start the key as a copy of the dump or the work block and XOR fixed key
//    bytes with derived, work-block and dump bytes. Each feeding byte reaches
//    the key through one path that no other byte of the same change can
//    cancel, so a one-byte change inside a region changes the key. The one
//    exception is the fold's stand-in for an all-zero field: a field that
//    folds to exactly that stand-in and one that folds to zero give the same
//    key.
// Every offset read lies inside the dump size of its layout.
#include <cstring>

#include "calib/dump_key.h"
#include "calib/dump_key_constants.h"
#include "calib/secure_wipe.h"

namespace dmfoq {
namespace {

using namespace dump_key;

enum class DumpLayout { kNone, kFirst1024, kSecond1024, k2048, k4096, kA8192, kB8192, kC8192 };

DumpLayout RecogniseLayout(uint32_t len, const uint8_t* dump) {
  switch (len) {
    case 1024:
      for (uint32_t at : kPairMarkers1024) {
        if (dump[at] == kPairMarkerValue && dump[at + 1] == kPairMarkerValue) {
          return DumpLayout::kSecond1024;
        }
      }
      return DumpLayout::kFirst1024;
    case 2048: return DumpLayout::k2048;
    case 4096: return DumpLayout::k4096;
    case 8192: {
      bool a = true;
      for (int i = 0; i < 5; ++i) a = a && dump[kMarkerAt8192A[i]] == kMarkerValue8192A[i];
      if (a) return DumpLayout::kA8192;
      const uint8_t* f = dump + kFlagBytes8192;
      const bool flags = f[0] <= 1 && f[1] <= 1 && f[2] <= 1 && (f[0] | f[1] | f[2]) != 0;
      if (dump[kLayoutByte8192] == kLayoutValue8192B && flags) return DumpLayout::kB8192;
      return DumpLayout::kC8192;
    }
    default: return DumpLayout::kNone;
  }
}

void GatherWorkBlock(DumpLayout layout, const uint8_t* dump, uint8_t* wb) {
  std::memset(wb, 0, kWorkBlockSize);
  switch (layout) {
    case DumpLayout::kSecond1024: std::memcpy(wb, dump + kSecond1024Region, 32); break;
    case DumpLayout::kFirst1024:
    case DumpLayout::k2048:
    case DumpLayout::kC8192: std::memcpy(wb, dump, 32); break;
    case DumpLayout::k4096:
      std::memset(wb, kFill4096, 32);
      std::memcpy(wb, dump + kIdentity4096, 4);
      std::memcpy(wb + 4, dump + kRegion4096, kRegion4096Length);
      for (int i = 0; i < 4; ++i) wb[20 + i] = dump[kIdentity4096 + 3 - i];
      break;
    case DumpLayout::kA8192:
      std::memcpy(wb, dump, 29);
      std::memcpy(wb + 29, dump + kRegion8192A, 10);
      break;
    case DumpLayout::kB8192:
      std::memset(wb, kFill8192B, 32);
      std::memcpy(wb, dump, 12);
      std::memcpy(wb + 12, dump + 18, 6);
      std::memcpy(wb + 18, dump + kTail8192B, 6);
      break;
    case DumpLayout::kNone: break;
  }
}

// Appends 16-bit values high byte first.
struct DerivedWriter {
  uint8_t* d;
  uint32_t n = 0;
  void Word(uint16_t v) {
    d[n++] = static_cast<uint8_t>(v >> 8);
    d[n++] = static_cast<uint8_t>(v & 0xFF);
  }
  void Byte(uint8_t v) { d[n++] = v; }
  void CloseWithSum() {
    uint8_t s = 0;
    for (uint32_t i = 0; i < n; ++i) s = static_cast<uint8_t>(s + d[i]);
    d[n++] = s;
  }
  void CloseWithXor() {
    uint8_t x = 0;
    for (uint32_t i = 0; i < n; ++i) x ^= d[i];
    d[n++] = x;
  }
};

uint32_t BuildDerivedBlock(DumpLayout layout, const uint8_t* dump, const uint8_t* wb,
                           uint8_t* derived) {
  std::memset(derived, 0, kDerivedBlockSize);
  DerivedWriter w{derived};
  switch (layout) {
    case DumpLayout::kFirst1024:
      FoldKeySourceBlocks(dump, derived);
      w.n = 7;
      w.CloseWithSum();
      break;
    case DumpLayout::kSecond1024:
      for (uint32_t s = 0; s < 3; ++s) w.Word(MixKeySourceWord(dump + kSecond1024Region, s));
      w.Byte(kSecond1024Marker);
      w.CloseWithSum();
      break;
    case DumpLayout::k2048:
      w.Word(MixKeySourceThirdA(dump, kRegion2048Length, 0));
      w.Word(MixKeySourceThirdB(dump, kRegion2048Length, 1));
      w.Word(MixKeySourceThirdC(dump + 32, kRegion2048Length - 32, 2));
      w.Word(MixKeySourceThirdD(dump + 128, kRegion2048Length - 128, 0));
      w.Byte(kMarker2048);
      w.CloseWithXor();
      break;
    case DumpLayout::k4096:
      w.Word(MixKeySourceThirdE(dump + kRegion4096, kRegion4096Length, 0));
      w.Word(MixKeySourceThirdD(dump + kIdentity4096, 4, 1));
      w.Byte(kMarker4096);
      w.CloseWithSum();
      break;
    case DumpLayout::kA8192:
      w.Word(MixKeySourceThirdA(wb + 16, 23, 0));
      w.Word(MixKeySourceThirdC(wb, 39, 1));
      w.Word(MixKeySourceThirdB(dump + kRegion8192A, 10, 2));
      w.Byte(kMarker8192A);
      w.CloseWithSum();
      break;
    case DumpLayout::kB8192:
      w.Word(MixKeySourceThirdA(dump + kRegion8192B, kRegion8192BLength, 0));
      w.Word(MixKeySourceThirdE(dump + kRegion8192B, kRegion8192BLength, 1));
      w.Word(MixKeySourceThirdC(dump + kRegion8192B, kRegion8192BLength, 2));
      w.Byte(kMarker8192B);
      w.CloseWithXor();
      break;
    case DumpLayout::kC8192:
      w.Word(MixKeySourceThirdB(dump + kRegion8192C1, kRegion8192C1Length, 0));
      w.Word(MixKeySourceThirdC(dump + kRegion8192C2, kRegion8192C2Length, 0));
      w.Word(MixKeySourceThirdD(dump + kRegion8192C2, kRegion8192C2Length, 1));
      w.CloseWithSum();
      break;
    case DumpLayout::kNone: break;
  }
  return w.n;
}

constexpr uint32_t kKeyDerivationFailed = 0x600C;

}  // namespace

uint32_t DeriveKeyWords(uint32_t len, const uint8_t* dump, uint32_t* derivedLen,
                        uint8_t* derived) {
  if (!derivedLen) return 1;
  *derivedLen = 0;
  if (!dump || !derived) return 1;
  const DumpLayout layout = RecogniseLayout(len, dump);
  if (layout == DumpLayout::kNone) return 1;
  uint8_t wb[kWorkBlockSize];
  GatherWorkBlock(layout, dump, wb);
  *derivedLen = BuildDerivedBlock(layout, dump, wb, derived);
  WipeBytes(wb, sizeof wb);
  return 1;
}

// Whole-block form: key = work block, key[16..23] ^= work block [0..7],
// key[24..31] ^= derived[0..7].
void PackKeyBytes(const uint8_t* workBlock, uint8_t* key, const uint8_t* derived) {
  if (!workBlock || !key || !derived) return;
  std::memcpy(key, workBlock, 32);
  for (int i = 0; i < 8; ++i) key[16 + i] ^= workBlock[i];
  for (int i = 0; i < 8; ++i) key[24 + i] ^= derived[i];
}

uint32_t DeriveCalibrationKey(uint32_t len, const uint8_t* dump, uint8_t* key) {
  if (!key) return 0;
  std::memset(key, 0, kCalibKeySizeBytes);
  if (!dump) return 0;
  const DumpLayout layout = RecogniseLayout(len, dump);
  if (layout == DumpLayout::kNone) return 0;
  uint8_t wb[kWorkBlockSize];
  uint8_t derived[kDerivedBlockSize];
  GatherWorkBlock(layout, dump, wb);
  BuildDerivedBlock(layout, dump, wb, derived);
  switch (layout) {
    case DumpLayout::kFirst1024:
      std::memcpy(key, dump, 32);
      for (int i = 0; i < 8; ++i) key[kFirst1024DerivedKeyAt + i] ^= derived[i];
      for (uint32_t j = 0; j < kFirst1024ExtraLength; ++j) {
        key[kFirst1024ExtraKeyAt + j] ^= dump[kFirst1024Extra + j];
      }
      break;
    case DumpLayout::kSecond1024:
      std::memcpy(key, wb, 16);
      for (int i = 0; i < 8; ++i) key[16 + i] ^= derived[i];
      for (int i = 0; i < 8; ++i) key[24 + i] ^= wb[16 + i];
      break;
    case DumpLayout::k2048:
      std::memcpy(key, wb, 16);
      for (int i = 0; i < 10; ++i) key[16 + i] ^= derived[i];
      for (int i = 0; i < 6; ++i) key[26 + i] ^= wb[16 + i];
      break;
    case DumpLayout::kA8192:
      std::memcpy(key, wb, 16);
      for (int i = 0; i < 8; ++i) key[16 + i] ^= derived[i];
      for (int i = 0; i < 8; ++i) key[24 + i] ^= wb[16 + i];
      break;
    case DumpLayout::k4096:
    case DumpLayout::kB8192:
    case DumpLayout::kC8192: PackKeyBytes(wb, key, derived); break;
    case DumpLayout::kNone: break;
  }
  WipeBytes(wb, sizeof wb);
  WipeBytes(derived, sizeof derived);
  return 1;
}

uint32_t ResolveCalibrationKey(uint8_t* key, const uint8_t* keyOrDump, uint32_t len) {
  if (!key) return kKeyDerivationFailed;
  if (!keyOrDump) {
    std::memcpy(key, DefaultCalibrationKey(), kCalibKeySizeBytes);
    return 0;
  }
  if (len == kCalibKeySizeBytes) {
    std::memcpy(key, keyOrDump, kCalibKeySizeBytes);
    return 0;
  }
  return DeriveCalibrationKey(len, keyOrDump, key) ? 0 : kKeyDerivationFailed;
}

}  // namespace dmfoq
