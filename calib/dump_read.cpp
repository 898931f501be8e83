// Values read at fixed places of a module memory dump.
#include <algorithm>
#include <cstring>

#include "calib/dump_key.h"

namespace dmfoq {
namespace {

constexpr uint32_t kContainerAt4096 = 1595;
constexpr uint32_t kContainerAt8192 = 4163;
constexpr uint32_t kIdentityWordsAt[4] = {18, 20, 2066, 2068};
constexpr uint32_t kFocusWordsKind5[4] = {5853, 5993, 6063, 6203};
constexpr uint32_t kFocusWordsKind6[4] = {6976, 7116, 7186, 7326};

inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

}  // namespace

uint32_t ExtractCalibrationFromDump(uint32_t len, const uint8_t* dump, uint32_t* size,
                                    uint8_t* out) {
  if (!dump || !size || !out) return 0;
  uint32_t at;
  if (len == 4096) {
    at = kContainerAt4096;
  } else if (len == 8192) {
    at = kContainerAt8192;
  } else {
    return 0;
  }
  std::memcpy(out, dump + at, kDumpEmbeddedContainerSize);
  *size = kDumpEmbeddedContainerSize;
  return 1;
}

uint32_t ReadDumpWords(uint32_t len, const uint8_t* dump, uint16_t* a, uint16_t* b, uint16_t* c,
                       uint16_t* d) {
  if (len != 8192 || !dump || !a || !b || !c || !d) return 0;
  *a = Le16(dump + kIdentityWordsAt[0]);
  *b = Le16(dump + kIdentityWordsAt[1]);
  *c = Le16(dump + kIdentityWordsAt[2]);
  *d = Le16(dump + kIdentityWordsAt[3]);
  return 1;
}

// base = (A + C) x factor, far = (B + D) x factor, slope = (far - base) /
// span, in single precision; factor 0.5 and span 0.1493 for kind 5, 0.25
// and 0.1624 for kind 6.
uint32_t ReadDumpFocusValues(uint32_t kind, const uint8_t* dump, float* slope, float* base) {
  const uint32_t* at;
  float factor, span;
  if (kind == 5) {
    at = kFocusWordsKind5;
    factor = 0.5f;
    span = 0.1493f;
  } else if (kind == 6) {
    at = kFocusWordsKind6;
    factor = 0.25f;
    span = 0.1624f;
  } else {
    return 0;
  }
  if (!dump || !slope || !base) return 0;
  const float b = static_cast<float>(Be16(dump + at[0]) + Be16(dump + at[2])) * factor;
  const float far = static_cast<float>(Be16(dump + at[1]) + Be16(dump + at[3])) * factor;
  *base = b;
  *slope = (far - b) / span;
  return 1;
}

void GetDumpLibraryVersion(char* buf, int32_t size) {
  static const char kVersion[6] = "0.003";
  if (!buf || size <= 0) return;
  std::memcpy(buf, kVersion, std::min<int32_t>(size, 6));
}

}  // namespace dmfoq
