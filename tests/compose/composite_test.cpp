/*
 * Checks CompositeFullResolution, which blends a full-size three-plane image over another through
 * a smaller opacity mask, against a per-pixel loop. Each mask pixel governs a block of image
 * pixels whose edges come from 10-bit fixed-point ratios. Both helpers take the destination by
 * value and return the blended copy, so one input can serve several calls.
 */
#include <vector>

#include <gtest/gtest.h>

#include "compose/composite_full.h"
#include "compose_test_util.h"

using namespace dmfoq;
using composetest::RandomBytes;

namespace {

std::vector<uint8_t> Reference(std::vector<uint8_t> out, const std::vector<uint8_t>& alpha,
                               const std::vector<uint8_t>& src, uint32_t W, uint32_t H,
                               uint32_t mw, uint32_t mh) {
  // Truncated ratios can leave the last row or column outside every block: 61 / 20 gives 3123, and
  // 20 * 3123 >> 10 = 60, so column 60 keeps its old value.
  const uint64_t rx = uint64_t(W) * 1024 / mw, ry = uint64_t(H) * 1024 / mh;
  const size_t n = size_t(W) * H;
  for (uint32_t y = 0; y < mh; ++y)
    for (uint32_t x = 0; x < mw; ++x) {
      const uint32_t a = alpha[y * mw + x];
      // A block ends where the next begins, so no pixel is blended twice. With an image smaller
      // than the mask some blocks are empty: 30 / 40 gives 768, and x = 0 spans 0 to 0.
      for (uint64_t row = (y * ry) >> 10; row < ((y + 1) * ry) >> 10; ++row)
        for (uint64_t col = (x * rx) >> 10; col < ((x + 1) * rx) >> 10; ++col)
          for (int p = 0; p < 3; ++p) {
            uint8_t& o = out[p * n + row * W + col];
            // The weights sum to 255, so opacity 0 keeps the old byte and 255 takes the source
            // byte exactly.
            o = static_cast<uint8_t>((o * (255 - a) + a * src[p * n + row * W + col]) / 255);
          }
    }
  return out;
}

std::vector<uint8_t> Composite(std::vector<uint8_t> out, const std::vector<uint8_t>& alpha,
                               const std::vector<uint8_t>& src, uint32_t W, uint16_t H,
                               uint16_t mw, uint16_t mh) {
  CompositeFullResolution(out.data(), alpha.data(), src.data(), W, H, mw, mh);
  return out;
}

TEST(CompositeFullResolution, DivisionBy255IsExact) {
  // 65025 = 255 * 255 is the largest sum a blend can produce, so the whole input range is covered.
  for (uint32_t x = 0; x <= 65025; ++x) ASSERT_EQ(DivideBy255(x), x / 255) << x;
}

TEST(CompositeFullResolution, MatchesBlockBlendOnRandomContent) {
  struct Case { uint32_t W; uint16_t H, mw, mh; };
  const Case cases[] = {
      {100, 75, 48, 36},   // 25/12
      {96, 72, 48, 36},    // by 2
      {48, 36, 48, 36},    // same size
      {61, 47, 20, 13},    // uneven blocks
      {72, 54, 48, 36},    // 3/2, the 1080-line route's ratio
      {30, 20, 40, 30},    // smaller than the mask
  };
  uint32_t seed = 1;
  for (const Case& c : cases) {
    const size_t n = size_t(c.W) * c.H;
    const auto out = RandomBytes(3 * n, seed++), src = RandomBytes(3 * n, seed++);
    auto alpha = RandomBytes(size_t(c.mw) * c.mh, seed++);
    // Zeros at every third mask pixel mix untouched blocks with blended ones.
    for (size_t i = 0; i < alpha.size(); i += 3) alpha[i] = 0;
    ASSERT_EQ(Composite(out, alpha, src, c.W, c.H, c.mw, c.mh),
              Reference(out, alpha, src, c.W, c.H, c.mw, c.mh))
        << c.W << "x" << c.H;
  }
}

TEST(CompositeFullResolution, ZeroFullAndHalfOpacity) {
  const uint32_t W = 50;
  const uint16_t H = 40, mw = 20, mh = 16;
  const size_t n = size_t(W) * H;
  const auto out = RandomBytes(3 * n, 7), src = RandomBytes(3 * n, 8);
  EXPECT_EQ(Composite(out, std::vector<uint8_t>(mw * mh, 0), src, W, H, mw, mh), out);
  // Equality with src needs full coverage, which holds here as both ratios are exactly 2.5 (2560
  // in fixed point).
  EXPECT_EQ(Composite(out, std::vector<uint8_t>(mw * mh, 255), src, W, H, mw, mh), src);
  const auto half = Composite(out, std::vector<uint8_t>(mw * mh, 128), src, W, H, mw, mh);
  for (size_t i = 0; i < 3 * n; ++i) ASSERT_EQ(half[i], (out[i] * 127 + src[i] * 128) / 255);
}

TEST(CompositeFullResolution, LastRowOfThreeThousandIsUncovered) {
  // ratioY = 3000 * 1024 / 1080 = 2844: the last block ends at row 2999.
  const uint32_t W = 8;
  const uint16_t H = 3000, mw = 4, mh = 1080;
  const size_t n = size_t(W) * H;
  const std::vector<uint8_t> out(3 * n, 10), src(3 * n, 250);
  const auto got = Composite(out, std::vector<uint8_t>(mw * mh, 255), src, W, H, mw, mh);
  for (int p = 0; p < 3; ++p) {
    for (uint32_t x = 0; x < W; ++x) {
      // 1080 * 2844 >> 10 = 2999 is an exclusive end, so row 2998 is the last one blended.
      EXPECT_EQ(got[p * n + 2998 * W + x], 250);
      EXPECT_EQ(got[p * n + 2999 * W + x], 10);
    }
  }
}

}  // namespace
