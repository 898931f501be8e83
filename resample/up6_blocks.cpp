// AVX2 kernel of the u8 enlargement by 6 (formulas in the header).
#include "resample/up6_blocks.h"

#include <cstddef>

#include "resample/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DMFOQ_UP6_BLOCKS_X86 1
#endif

namespace dmfoq {

#if DMFOQ_UP6_BLOCKS_X86
namespace {

// 96 outputs per iteration in three chunks of 32; chunk c reads the window
// of 16 samples from source step kWindow[c] (its taps lie 0 .. 6 into it).
// In a chunk, vector X holds outputs 0..7 (low lane) and 16..23 (high lane),
// Y holds 8..15 and 24..31, so one in-lane pack puts all 32 in order.
constexpr int kWindow[3] = {0, 5, 10};

struct Up6Tables {
  // [chunk][0: a of X, 1: b of X, 2: a of Y, 3: b of Y]
  alignas(32) uint8_t mask[3][4][32];
  alignas(32) uint16_t weight[3][4][16];
  Up6Tables() {
    static const uint16_t kRight[6] = {21, 64, 106, 149, 192, 234};
    for (int c = 0; c < 3; ++c)
      for (int h = 0; h < 2; ++h)
        for (int lane = 0; lane < 2; ++lane)
          for (int j = 0; j < 8; ++j) {
            const int i = 32 * c + 16 * lane + 8 * h + j;  // output within the 96
            const int k = i / 6 - kWindow[c], t = i % 6;
            const int byte = 16 * lane + 2 * j, word = 8 * lane + j;
            mask[c][2 * h][byte] = static_cast<uint8_t>(k);
            mask[c][2 * h + 1][byte] = static_cast<uint8_t>(k + 1);
            mask[c][2 * h][byte + 1] = mask[c][2 * h + 1][byte + 1] = 0x80;  // zero high byte
            weight[c][2 * h][word] = static_cast<uint16_t>(256 - kRight[t]);
            weight[c][2 * h + 1][word] = kRight[t];
          }
  }
};

const Up6Tables& Tables() {
  static const Up6Tables t;
  return t;
}

__attribute__((target("avx2"))) inline __m256i Load(const void* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// 16 outputs in 16-bit lanes: (wa * a + wb * b + 128) >> 8.
__attribute__((target("avx2"))) inline __m256i Half(__m256i win, const uint8_t* ma,
                                                    const uint8_t* mb, const uint16_t* wa,
                                                    const uint16_t* wb) {
  const __m256i a = _mm256_shuffle_epi8(win, Load(ma)), b = _mm256_shuffle_epi8(win, Load(mb));
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(a, Load(wa)), _mm256_mullo_epi16(b, Load(wb)));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}

__attribute__((target("avx2"))) int32_t Up6Avx2(uint8_t* dst, const uint8_t* src, int32_t n) {
  const Up6Tables& t = Tables();
  int32_t k = 0;
  // The last window of an iteration ends at src[k + 25].
  for (; k + 26 <= n; k += 16) {
    uint8_t* d = dst + 3 + 6 * static_cast<ptrdiff_t>(k);
    for (int c = 0; c < 3; ++c) {
      const __m256i win = _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k + kWindow[c])));
      const __m256i x = Half(win, t.mask[c][0], t.mask[c][1], t.weight[c][0], t.weight[c][1]);
      const __m256i y = Half(win, t.mask[c][2], t.mask[c][3], t.weight[c][2], t.weight[c][3]);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * c), _mm256_packus_epi16(x, y));
    }
  }
  return k;
}

}  // namespace
#endif

bool HaveScaleUp6Blocks() {
#if DMFOQ_UP6_BLOCKS_X86
  return CpuHasAvx2();
#else
  return false;
#endif
}

int32_t ScaleUp6BlocksU8(uint8_t* dst, const uint8_t* src, int32_t n) {
#if DMFOQ_UP6_BLOCKS_X86
  if (!HaveScaleUp6Blocks()) return 0;
  return Up6Avx2(dst, src, n);
#else
  (void)dst, (void)src, (void)n;
  return 0;
#endif
}

}  // namespace dmfoq
