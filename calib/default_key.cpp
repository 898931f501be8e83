#include "calib/default_key.h"

#include <cstddef>

#ifndef DMFOQ_DEFAULT_CALIB_KEY_HEX
#error "DMFOQ_DEFAULT_CALIB_KEY_HEX must be set by the build (64 hex digits)"
#endif

namespace dmfoq {
namespace {

constexpr char kKeyHex[] = DMFOQ_DEFAULT_CALIB_KEY_HEX;

constexpr int HexDigitValue(char c) {
  return (c >= '0' && c <= '9')   ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : -1;
}

constexpr bool IsKeyText(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (HexDigitValue(s[i]) < 0) return false;
  }
  return true;
}

static_assert(sizeof(kKeyHex) == 65, "DMFOQ_DEFAULT_CALIB_KEY must be exactly 64 hex digits");
static_assert(IsKeyText(kKeyHex, 64), "DMFOQ_DEFAULT_CALIB_KEY must hold hex digits only");

struct KeyBytes {
  uint8_t b[32];
};

constexpr KeyBytes ParseKey() {
  KeyBytes k{};
  for (size_t i = 0; i < 32; ++i) {
    k.b[i] = static_cast<uint8_t>(HexDigitValue(kKeyHex[2 * i]) * 16 +
                                  HexDigitValue(kKeyHex[2 * i + 1]));
  }
  return k;
}

constexpr KeyBytes kDefaultKey = ParseKey();

}  // namespace

const uint8_t* DefaultCalibrationKey() { return kDefaultKey.b; }

}  // namespace dmfoq
