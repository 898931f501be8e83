// The generic resamplers against the closed-form reference, with strides.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "resample/resample.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;
using dmfoq_test::ReferenceResize;

namespace {

// Runs the resampler on planes with padded strides; checks the padding is
// untouched and returns the packed result.
template <typename T>
std::vector<T> RunStrided(const std::vector<T>& packed, int sw, int sh, int dw, int dh, int sPad,
                          int dPad, uint32_t seed) {
  const int ss = sw + sPad, ds = dw + dPad;
  const T sentinel = static_cast<T>(0xA5A5);
  std::vector<T> src(static_cast<size_t>(ss) * sh, sentinel);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) src[static_cast<size_t>(y) * ss + x] = packed[static_cast<size_t>(y) * sw + x];
  // Padding of the source is random too: any read of it would show.
  std::mt19937 rng(seed);
  for (int y = 0; y < sh; ++y)
    for (int x = sw; x < ss; ++x) src[static_cast<size_t>(y) * ss + x] = static_cast<T>(rng());
  std::vector<T> dst(static_cast<size_t>(ds) * dh, sentinel);
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  if constexpr (sizeof(T) == 1)
    ResamplePlaneU8(dst.data(), src.data(), sw, sh, dw, dh, ss, ds, p);
  else
    ResamplePlaneU16(dst.data(), src.data(), sw, sh, dw, dh, ss, ds, p);
  std::vector<T> out(static_cast<size_t>(dw) * dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < ds; ++x) {
      const T v = dst[static_cast<size_t>(y) * ds + x];
      if (x < dw)
        out[static_cast<size_t>(y) * dw + x] = v;
      else
        EXPECT_EQ(v, sentinel) << "padding written at " << x << "," << y;
    }
  return out;
}

template <typename T>
void CompareRandomPairs(uint32_t maxValue, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> size(1, 64), pad(0, 5);
  for (int trial = 0; trial < 400; ++trial) {
    const int sw = size(rng), sh = size(rng), dw = size(rng), dh = size(rng);
    SCOPED_TRACE(::testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh);
    const auto src = RandomPlane<T>(static_cast<size_t>(sw) * sh, seed + trial, maxValue);
    const auto got = RunStrided(src, sw, sh, dw, dh, pad(rng), pad(rng), trial);
    ASSERT_EQ(got, ReferenceResize(src, sw, sh, dw, dh));
  }
}

TEST(ResamplePlane, U8MatchesClosedFormsOnRandomSizePairs) { CompareRandomPairs<uint8_t>(255, 1); }
TEST(ResamplePlane, U16MatchesClosedFormsOnRandomSizePairs) { CompareRandomPairs<uint16_t>(65535, 2); }

// Every pair along one axis with the other fixed, so each direction, equal
// size and the single-sample lines are all covered exhaustively up to 24.
TEST(ResamplePlane, EveryAxisPairUpTo24) {
  for (int a = 1; a <= 24; ++a)
    for (int b = 1; b <= 24; ++b) {
      SCOPED_TRACE(::testing::Message() << a << " -> " << b);
      const auto row = RandomPlane<uint8_t>(static_cast<size_t>(a) * 3, a * 100 + b, 255);
      ASSERT_EQ(RunStrided(row, a, 3, b, 2, 1, 2, a), ReferenceResize(row, a, 3, b, 2));
      ASSERT_EQ(RunStrided(row, 3, a, 2, b, 3, 0, b), ReferenceResize(row, 3, a, 2, b));
    }
}

// The vector loops of the horizontal pass (u8 windows of 16 and 32 samples,
// u16 windows of 8) take blocks of eight outputs and leave the rest to the
// plain loop: rows of 8 .. 96 samples to every length from a fifth to twice
// theirs, with padded strides, the vertical axis growing.
TEST(ResamplePlane, HorizontalVectorBlocksAgainstClosedForms) {
  for (int a = 8; a <= 96; a += (a < 40 ? 1 : 5))
    for (int b = std::max(1, a / 5); b <= 2 * a; b += 1 + b / 16) {
      SCOPED_TRACE(::testing::Message() << a << " -> " << b);
      const auto row8 = RandomPlane<uint8_t>(static_cast<size_t>(a) * 2, a * 1000 + b, 255);
      ASSERT_EQ(RunStrided(row8, a, 2, b, 3, 3, 1, b), ReferenceResize(row8, a, 2, b, 3));
      const auto row16 = RandomPlane<uint16_t>(static_cast<size_t>(a) * 2, a * 1000 + b, 65535);
      ASSERT_EQ(RunStrided(row16, a, 2, b, 3, 1, 2, b), ReferenceResize(row16, a, 2, b, 3));
    }
}

// The real widths of the generic pairs (4000 -> 1440, 2000 <-> 1440 across),
// with heights of a tenth that keep the vertical ratios and their stepping.
TEST(ResamplePlane, GenericRealWidthsAgainstClosedForms) {
  struct Case { int sw, sh, dw, dh; } cases[] = {
      {4000, 300, 1440, 108}, {2000, 150, 1440, 108}, {1440, 108, 2000, 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    const size_t n = static_cast<size_t>(c.sw) * c.sh;
    const auto src8 = RandomPlane<uint8_t>(n, c.sw + 1, 255);
    ASSERT_EQ(RunStrided(src8, c.sw, c.sh, c.dw, c.dh, 0, 0, 1), ReferenceResize(src8, c.sw, c.sh, c.dw, c.dh));
    const auto src16 = RandomPlane<uint16_t>(n, c.sw + 2, 65535);
    ASSERT_EQ(RunStrided(src16, c.sw, c.sh, c.dw, c.dh, 0, 0, 2), ReferenceResize(src16, c.sw, c.sh, c.dw, c.dh));
  }
}

TEST(ResamplePlane, LargePrimeRatios) {
  struct Case { int sw, sh, dw, dh; } cases[] = {
      {997, 5, 331, 3},   // shrink, long row
      {331, 3, 997, 7},   // grow, long row
      {5, 401, 3, 97},    // shrink, long column
      {1, 1, 7, 9},       // one sample
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    const auto src = RandomPlane<uint16_t>(static_cast<size_t>(c.sw) * c.sh, c.sw, 65535);
    ASSERT_EQ(RunStrided(src, c.sw, c.sh, c.dw, c.dh, 3, 1, 7), ReferenceResize(src, c.sw, c.sh, c.dw, c.dh));
  }
}

TEST(ResamplePlane, NonPositiveSizesWriteNothing) {
  const int sizes[][4] = {{0, 4, 4, 4}, {4, 0, 4, 4}, {4, 4, 0, 4}, {4, 4, 4, 0}, {-3, 4, 4, 4},
                          {4, 4, -1, -1}};
  std::vector<uint8_t> src(64, 7), dst(64, 0xEE);
  std::vector<uint16_t> src16(64, 7), dst16(64, 0xEEEE);
  for (const auto& s : sizes) {
    ResizeParams p;
    InitResizeParams(&p, s[0], s[1], s[2], s[3]);
    ResamplePlaneU8(dst.data(), src.data(), s[0], s[1], s[2], s[3], 4, 4, p);
    ResamplePlaneU16(dst16.data(), src16.data(), s[0], s[1], s[2], s[3], 4, 4, p);
    UpscalePlaneU8(dst.data(), src.data(), s[0], s[1], s[2], s[3]);
    DownscalePlaneU8(dst.data(), src.data(), s[0], s[1], s[2], s[3]);
    UpscalePlaneU16(dst16.data(), src16.data(), s[0], s[1], s[2], s[3]);
    DownscalePlaneU16(dst16.data(), src16.data(), s[0], s[1], s[2], s[3]);
  }
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xEE));
  EXPECT_EQ(dst16, std::vector<uint16_t>(64, 0xEEEE));
}

}  // namespace
