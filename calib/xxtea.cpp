#include "calib/xxtea.h"

namespace dmfoq {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t Mx(uint32_t y, uint32_t z, uint32_t sum, uint32_t p, uint32_t e,
                   const uint32_t key[4]) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

}  // namespace

void XxteaEncrypt(uint32_t* v, uint32_t n, const uint32_t key[4]) {
  if (n < 2) return;
  uint32_t rounds = 6 + 52 / n;
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    uint32_t p = 0;
    for (; p < n - 1; ++p) {
      const uint32_t y = v[p + 1];
      z = v[p] += Mx(y, z, sum, p, e, key);
    }
    const uint32_t y = v[0];
    z = v[n - 1] += Mx(y, z, sum, p, e, key);
  }
}

void XxteaDecrypt(uint32_t* v, uint32_t n, const uint32_t key[4]) {
  if (n < 2) return;
  uint32_t rounds = 6 + 52 / n;
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  while (rounds-- > 0) {
    const uint32_t e = (sum >> 2) & 3;
    uint32_t p = n - 1;
    for (; p > 0; --p) {
      const uint32_t z = v[p - 1];
      y = v[p] -= Mx(y, z, sum, p, e, key);
    }
    const uint32_t z = v[n - 1];
    y = v[0] -= Mx(y, z, sum, p, e, key);
    sum -= kDelta;
  }
}

}  // namespace dmfoq
