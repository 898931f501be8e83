// ISAAC, after the public-domain reference rand.c (randinit / isaac):
//   a ^= a << 13 / >> 6 / << 2 / >> 16 by step; a += mm[(i+128) & 255];
//   mm[i] = y = mm[(x >> 2) & 255] + a + b; randrsl[i] = b = mm[(y >> 10) & 255] + x
// with c incremented once and added to b at the start of each step. All
// arithmetic is modulo 2^32.
#include "calib/isaac.h"

namespace dmfoq {
namespace {

inline void Mix(uint32_t v[8]) {
  v[0] ^= v[1] << 11; v[3] += v[0]; v[1] += v[2];
  v[1] ^= v[2] >> 2;  v[4] += v[1]; v[2] += v[3];
  v[2] ^= v[3] << 8;  v[5] += v[2]; v[3] += v[4];
  v[3] ^= v[4] >> 16; v[6] += v[3]; v[4] += v[5];
  v[4] ^= v[5] << 10; v[7] += v[4]; v[5] += v[6];
  v[5] ^= v[6] >> 4;  v[0] += v[5]; v[6] += v[7];
  v[6] ^= v[7] << 8;  v[1] += v[6]; v[7] += v[0];
  v[7] ^= v[0] >> 9;  v[2] += v[7]; v[0] += v[1];
}

}  // namespace

void RefillRandomPool(RandomPool* pool) {
  uint32_t* mm = pool->memory;
  uint32_t a = pool->a;
  uint32_t b = pool->b + (++pool->c);
  for (uint32_t i = 0; i < kRandomPoolWords; ++i) {
    const uint32_t x = mm[i];
    switch (i & 3) {
      case 0: a ^= a << 13; break;
      case 1: a ^= a >> 6; break;
      case 2: a ^= a << 2; break;
      default: a ^= a >> 16; break;
    }
    a += mm[(i + 128) & 255];
    const uint32_t y = mm[(x >> 2) & 255] + a + b;
    mm[i] = y;
    b = mm[(y >> 10) & 255] + x;
    pool->results[i] = b;
  }
  pool->a = a;
  pool->b = b;
}

void InitRandomPool(RandomPool* pool, uint32_t useSeed) {
  pool->a = pool->b = pool->c = 0;
  uint32_t v[8];
  for (uint32_t& w : v) w = 0x9e3779b9u;  // the golden ratio
  for (int i = 0; i < 4; ++i) Mix(v);
  for (uint32_t i = 0; i < kRandomPoolWords; i += 8) {
    if (useSeed) {
      for (int k = 0; k < 8; ++k) v[k] += pool->results[i + k];
    }
    Mix(v);
    for (int k = 0; k < 8; ++k) pool->memory[i + k] = v[k];
  }
  if (useSeed) {
    // A second pass so that every seed word affects every memory word.
    for (uint32_t i = 0; i < kRandomPoolWords; i += 8) {
      for (int k = 0; k < 8; ++k) v[k] += pool->memory[i + k];
      Mix(v);
      for (int k = 0; k < 8; ++k) pool->memory[i + k] = v[k];
    }
  }
  RefillRandomPool(pool);
  pool->unread = kRandomPoolWords;
}

uint8_t DrawRandomByte(RandomPool* pool) {
  if (pool->unread == 0) {
    RefillRandomPool(pool);
    pool->unread = kRandomPoolWords;
  }
  return static_cast<uint8_t>(pool->results[--pool->unread] & 0xFFu);
}

}  // namespace dmfoq
