// XXTEA (Corrected Block TEA, Wheeler and Needham 1998) over n >= 2 32-bit
// words with a 128-bit key, 6 + 52/n rounds, delta 0x9E3779B9:
//   MX = ((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z))
// Fewer than two words are left unchanged.
#ifndef DMFOQ_CALIB_XXTEA_H_
#define DMFOQ_CALIB_XXTEA_H_

#include <cstdint>

namespace dmfoq {

void XxteaEncrypt(uint32_t* v, uint32_t n, const uint32_t key[4]);
void XxteaDecrypt(uint32_t* v, uint32_t n, const uint32_t key[4]);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_XXTEA_H_
