#include "calib/dump_key.h"

#include <cstring>

namespace dmfoq {

// Placeholders until the derivation lands: nothing is derived or found.
uint32_t DeriveCalibrationKey(uint32_t, const uint8_t*, uint8_t* key) {
  if (key) std::memset(key, 0, 32);
  return 0;
}
uint32_t ResolveCalibrationKey(uint8_t* key, const uint8_t* keyOrDump, uint32_t len) {
  if (!keyOrDump) {
    std::memcpy(key, DefaultCalibrationKey(), 32);
    return 0;
  }
  if (len == 32) {
    std::memcpy(key, keyOrDump, 32);
    return 0;
  }
  return DeriveCalibrationKey(len, keyOrDump, key) ? 0 : 0x600C;
}
uint32_t ExtractCalibrationFromDump(uint32_t, const uint8_t*, uint32_t*, uint8_t*) { return 0; }
uint32_t ReadDumpWords(uint32_t, const uint8_t*, uint16_t*, uint16_t*, uint16_t*, uint16_t*) {
  return 0;
}
uint32_t ReadDumpFocusValues(uint32_t, const uint8_t*, float*, float*) { return 0; }
void GetDumpLibraryVersion(char*, int32_t) {}
uint16_t MixKeySourceThirdA(const uint8_t*, int32_t, int32_t) { return 0; }
uint16_t MixKeySourceThirdB(const uint8_t*, int32_t, int32_t) { return 0; }
uint16_t MixKeySourceThirdC(const uint8_t*, int32_t, int32_t) { return 0; }
uint16_t MixKeySourceThirdD(const uint8_t*, int32_t, int32_t) { return 0; }
uint16_t MixKeySourceThirdE(const uint8_t*, int32_t, int32_t) { return 0; }
uint16_t MixKeySourceWord(const uint8_t*, uint32_t) { return 0; }
void FoldKeySourceBlocks(const uint8_t*, uint8_t*) {}
uint32_t DeriveKeyWords(uint32_t, const uint8_t*, uint32_t* derivedLen, uint8_t*) {
  if (derivedLen) *derivedLen = 0;
  return 1;
}
void PackKeyBytes(const uint8_t*, uint8_t*, const uint8_t*) {}
uint8_t MixKeySourceVariant618(const uint8_t*) { return 0; }
void MixKeySourceVariant619(const uint8_t*, uint8_t*) {}

}  // namespace dmfoq
