// The channel resampler: reductions equal ResamplePlaneU8 on the channel's
// bytes; enlargements follow the shifted-phase closed form; the other
// channel never matters.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "resample/interleaved.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;

namespace {

// Closed form of the channel resampler's enlarging axis: phase(i) = -start +
// i * step + c(i), c(i) = floor((e0 + i * rem) / dst) once non-negative,
// with e0 = error (horizontal) or -error (vertical).
std::vector<dmfoq_test::Tap> ChannelTaps(int64_t n, int64_t m, int64_t i, bool vertical) {
  if (m < n) return dmfoq_test::ReferenceTaps(n, m, i);
  if (n == 1) return {{0, 256}};
  const int64_t step = n * 256 / m, rem = n * 256 % m;
  // C++ division truncates toward zero and the remainder takes the dividend's sign, so with m >= n
  // both start and error are zero or negative. For 3 to 5 samples, start is -51 and error is -1.
  const int64_t start = (n - m) * 128 / m, error = (n - m) * 128 % m;
  // The sign of error can move a carry by one output. For 3 to 5 samples, step is 153 and rem is
  // 3, so at i = 3 num is 8 horizontally and 10 vertically. The carries are then 1 and 2, and the
  // phases 511 and 512.
  const int64_t num = (vertical ? -error : error) + i * rem;
  const int64_t phase = -start + i * step + (num >= 0 ? num / m : 0);
  if (phase < 0) return {{0, 256}};
  const int64_t j = phase >> 8, f = phase & 255;
  // Past the last sample both indices clamp to n - 1, and since the weights add to 256 the last
  // sample repeats exactly.
  return {{static_cast<int32_t>(std::min(j, n - 1)), 256 - f},
          {static_cast<int32_t>(std::min(j + 1, n - 1)), f}};
}

// Filters columns first and rounds them to bytes in mid, then filters that row. The order matters
// because the rounding in between is part of the expected result.
std::vector<uint8_t> ChannelReference(const std::vector<uint8_t>& ch, int sw, int sh, int dw, int dh) {
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh), mid(sw);
  for (int y = 0; y < dh; ++y) {
    const auto ty = ChannelTaps(sh, dh, y, true);
    for (int x = 0; x < sw; ++x) mid[x] = dmfoq_test::Apply(ty, ch.data() + x, sw);
    for (int x = 0; x < dw; ++x)
      out[static_cast<size_t>(y) * dw + x] = dmfoq_test::Apply(ChannelTaps(sw, dw, x, false), mid.data(), 1);
  }
  return out;
}

// Runs the resampler on channel `which` of a pair plane whose other channel
// is `other`; the source stride is sw + pad pairs.
std::vector<uint8_t> RunChannel(const std::vector<uint8_t>& ch, const std::vector<uint8_t>& other, int which,
                         int sw, int sh, int dw, int dh, int pad) {
  const int ss = sw + pad;
  std::vector<uint8_t> pairs(2 * static_cast<size_t>(ss) * sh, 0x77);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const size_t o = 2 * (static_cast<size_t>(y) * ss + x);
      pairs[o + which] = ch[static_cast<size_t>(y) * sw + x];
      pairs[o + 1 - which] = other[static_cast<size_t>(y) * sw + x];
    }
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh);
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  // The offset picks the channel. The source stride counts pairs, not bytes, while the output is
  // packed with one byte per sample.
  ResampleInterleavedChannelU8(out.data(), pairs.data() + which, sw, sh, dw, dh, ss, dw, p);
  return out;
}

TEST(InterleavedChannel, ReductionByThreeEqualsPlaneResampler) {
  const int sw = 12, sh = 9, dw = 4, dh = 3;
  const auto ch = RandomPlane<uint8_t>(sw * sh, 1, 255);
  std::vector<uint8_t> plane(dw * dh);
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  ResamplePlaneU8(plane.data(), ch.data(), sw, sh, dw, dh, sw, dw, p);
  for (int which : {0, 1})
    EXPECT_EQ(RunChannel(ch, RandomPlane<uint8_t>(sw * sh, 2 + which, 255), which, sw, sh, dw, dh, 0), plane);
}

TEST(InterleavedChannel, RandomPairsBothModesIgnoreTheOtherChannel) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> size(1, 40), pad(0, 3);
  for (int trial = 0; trial < 300; ++trial) {
    const int sw = size(rng), sh = size(rng), dw = size(rng), dh = size(rng), pd = pad(rng);
    SCOPED_TRACE(::testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh);
    const auto ch = RandomPlane<uint8_t>(static_cast<size_t>(sw) * sh, trial, 255);
    const auto zeros = std::vector<uint8_t>(ch.size(), 0), full = std::vector<uint8_t>(ch.size(), 255);
    const auto want = ChannelReference(ch, sw, sh, dw, dh);
    // Neighbour bytes of 0 and then 255 must give the same result, so a leak from the other
    // channel shows. The trial's parity picks the channel.
    ASSERT_EQ(RunChannel(ch, zeros, trial & 1, sw, sh, dw, dh, pd), want);
    ASSERT_EQ(RunChannel(ch, full, trial & 1, sw, sh, dw, dh, pd), want);
  }
}

TEST(InterleavedChannel, DoublingShiftsByOneOutputAndRepeatsTheLast) {
  const std::vector<uint8_t> ch = {0, 100, 200};  // one row
  const auto out = RunChannel(ch, std::vector<uint8_t>(3, 9), 0, 3, 1, 6, 2, 0);
  // With step 128 and start -64 the phases are 64, 192, 320, 448, 576 and 704. The first gives
  // (192 * 0 + 64 * 100 + 128) >> 8 = 25; the last two lie past sample 2 and give 200.
  const std::vector<uint8_t> row = {25, 75, 125, 175, 200, 200};
  EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 6), row);
  EXPECT_EQ(std::vector<uint8_t>(out.begin() + 6, out.end()), row);
}

}  // namespace
