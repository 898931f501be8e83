// Every enlarge/reduce route equals the generic resampler sample for sample,
// on small sizes around the vector widths and on the real size pairs.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "resample/resample.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;

namespace {

// Names the entry point to call, not the direction of the resize: MixedRatiosAndOtherEntries also
// sends reductions through kUp and enlargements through kDown.
enum class Entry { kUp, kDown };

// Produces the expected plane. It calls the resampler directly with its own parameters, so no
// route selection of the up and down entry points is involved.
template <typename T>
std::vector<T> Generic(const std::vector<T>& src, int sw, int sh, int dw, int dh) {
  std::vector<T> out(static_cast<size_t>(dw) * dh);
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  if constexpr (sizeof(T) == 1)
    ResamplePlaneU8(out.data(), src.data(), sw, sh, dw, dh, sw, dw, p);
  else
    ResamplePlaneU16(out.data(), src.data(), sw, sh, dw, dh, sw, dw, p);
  return out;
}

// The target has a guard band after it that must stay untouched.
template <typename T>
std::vector<T> Route(Entry e, const std::vector<T>& src, int sw, int sh, int dw, int dh) {
  // The guard is 64 samples, not bytes, so an overrun of a whole vector of 16 u8 or 8 u16 lanes
  // still lands inside the buffer and is reported.
  const size_t n = static_cast<size_t>(dw) * dh, guard = 64;
  // The fill covers the target as well as the guard, so an output that a route skips keeps 0x5A
  // (0x5A5A for 16 bits) and shows up in the comparison.
  std::vector<T> out(n + guard, static_cast<T>(0x5A5A));
  if constexpr (sizeof(T) == 1) {
    if (e == Entry::kUp) UpscalePlaneU8(out.data(), src.data(), sw, sh, dw, dh);
    else DownscalePlaneU8(out.data(), src.data(), sw, sh, dw, dh);
  } else {
    if (e == Entry::kUp) UpscalePlaneU16(out.data(), src.data(), sw, sh, dw, dh);
    else DownscalePlaneU16(out.data(), src.data(), sw, sh, dw, dh);
  }
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  for (size_t i = n; i < n + guard; ++i) EXPECT_EQ(out[i], static_cast<T>(0x5A5A)) << "guard " << i - n;
  // Drops the guard so that the size and contents can be compared with the generic plane.
  out.resize(n);
  return out;
}

template <typename T>
void ExpectSameAsGeneric(Entry e, int sw, int sh, int dw, int dh, uint32_t seed) {
  SCOPED_TRACE(::testing::Message() << (e == Entry::kUp ? "up " : "down ") << sizeof(T) * 8
                                    << "-bit " << sw << "x" << sh << " -> " << dw << "x" << dh);
  const uint32_t maxValue = sizeof(T) == 1 ? 255 : 65535;
  const auto src = RandomPlane<T>(static_cast<size_t>(sw) * sh, seed, maxValue);
  const auto want = Generic(src, sw, sh, dw, dh);
  const auto got = Route(e, src, sw, sh, dw, dh);
  // The sizes must agree before the loop indexes both vectors. A fatal failure leaves just this
  // function, so the calling test goes on with its next size.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(got[i], want[i]) << "at " << i % dw << "," << i / dw;
  // A constant plane stays constant.
  const std::vector<T> flat(src.size(), static_cast<T>(maxValue - 3));
  // Catches weights that do not add up to 256: with a total of 255 the flat value 252 would come
  // out as 251.
  EXPECT_EQ(Route(e, flat, sw, sh, dw, dh), std::vector<T>(want.size(), static_cast<T>(maxValue - 3)));
}

// Widths around 1..3 vectors of 16 u8 / 8 u16 lanes, odd ones, and 1.
const int kWidths[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 25, 31, 33, 48, 49, 64};
const int kHeights[] = {1, 2, 3, 5};

// The listed widths are source widths here, which places the end of the source row before, on and
// after a vector boundary. In the reduction test below they are target widths, and the source is f
// times as large.
TEST(FastPaths, IntegerEnlargementsSmallSizes) {
  for (int f : {2, 3, 4, 6, 5})  // 5: no route of its own
    for (int w : kWidths)
      for (int h : kHeights) {
        ExpectSameAsGeneric<uint8_t>(Entry::kUp, w, h, f * w, f * h, w * 31 + h);
        ExpectSameAsGeneric<uint16_t>(Entry::kUp, w, h, f * w, f * h, w * 37 + h);
      }
}

TEST(FastPaths, IntegerReductionsSmallSizes) {
  for (int f : {2, 3, 4, 6, 5})
    for (int w : kWidths)
      for (int h : kHeights) {
        ExpectSameAsGeneric<uint8_t>(Entry::kDown, f * w, f * h, w, h, w * 41 + h);
        ExpectSameAsGeneric<uint16_t>(Entry::kDown, f * w, f * h, w, h, w * 43 + h);
      }
}

// Both entry points have to accept any pair of sizes and agree with the generic resampler,
// including when the axes have different ratios or the resize runs against the name of the entry.
TEST(FastPaths, MixedRatiosAndOtherEntries) {
  struct Case { Entry e; int sw, sh, dw, dh; } cases[] = {
      {Entry::kUp, 10, 10, 30, 20},    // width x3, height x2: generic
      {Entry::kUp, 9, 7, 9, 7},        // equal size
      {Entry::kUp, 12, 9, 5, 4},       // a reduction through the enlarger
      {Entry::kUp, 12, 9, 24, 4},      // one axis each way
      {Entry::kDown, 18, 12, 6, 6},    // width by 3, height by 2: generic
      {Entry::kDown, 9, 7, 9, 7},      // equal size
      {Entry::kDown, 5, 4, 15, 9},     // an enlargement through the reducer
      {Entry::kDown, 80, 60, 64, 48},  // 5 to 4 at a size without its own route
  };
  for (const auto& c : cases) {
    ExpectSameAsGeneric<uint8_t>(c.e, c.sw, c.sh, c.dw, c.dh, 5);
    ExpectSameAsGeneric<uint16_t>(c.e, c.sw, c.sh, c.dw, c.dh, 6);
  }
}

// The size pairs of the engine, each once (they run under the sanitizers too).
TEST(FastPaths, RealSizePairs) {
  // u8 and u16 tell which sample types run for a pair; a pair with one flag off is tested in the
  // other type only.
  struct Case { Entry e; bool u8, u16; int sw, sh, dw, dh; } cases[] = {
      {Entry::kUp, true, true, 640, 360, 1920, 1080},     // x3
      {Entry::kUp, true, true, 480, 360, 1440, 1080},     // x3
      {Entry::kUp, true, false, 640, 360, 1280, 720},     // x2
      {Entry::kUp, true, true, 1280, 720, 1920, 1080},    // 3/2
      {Entry::kUp, true, true, 320, 180, 1920, 1080},     // x6
      {Entry::kUp, true, true, 480, 270, 1920, 1080},     // x4
      {Entry::kUp, false, true, 1280, 960, 1440, 1080},   // 9/8
      {Entry::kUp, true, false, 1280, 720, 1920, 1081},   // generic
      {Entry::kDown, true, true, 1920, 1080, 640, 360},   // by 3
      {Entry::kDown, true, true, 1440, 1080, 480, 360},   // by 3
      {Entry::kDown, true, false, 1600, 1200, 1280, 960}, // 5 to 4
      {Entry::kDown, true, false, 4000, 3000, 2000, 1500},// by 2
      {Entry::kDown, false, true, 1280, 720, 640, 360},   // by 2
      {Entry::kDown, true, true, 1920, 1080, 480, 270},   // by 4
      {Entry::kDown, true, false, 1920, 1080, 320, 180},  // by 6
  };
  for (const auto& c : cases) {
    if (c.u8) ExpectSameAsGeneric<uint8_t>(c.e, c.sw, c.sh, c.dw, c.dh, c.sw + c.dh);
    if (c.u16) ExpectSameAsGeneric<uint16_t>(c.e, c.sw, c.sh, c.dw, c.dh, c.sw + c.dh + 1);
  }
}

TEST(FastPaths, ThreeHalvesRowBeginningAndEnd) {
  const int sw = 1280, sh = 720, dw = 1920, dh = 1080;
  auto src = RandomPlane<uint8_t>(static_cast<size_t>(sw) * sh, 9, 255);
  // With the same four values at the start of every row, the vertical pass leaves them unchanged
  // and the outputs below depend on the horizontal weights alone.
  for (int y = 0; y < sh; ++y) {  // every row starts 0, 100, 200, 50
    uint8_t* r = &src[static_cast<size_t>(y) * sw];
    r[0] = 0, r[1] = 100, r[2] = 200, r[3] = 50;
  }
  std::vector<uint8_t> out(static_cast<size_t>(dw) * dh);
  UpscalePlaneU8(out.data(), src.data(), sw, sh, dw, dh);
  // Output i sits at source position (i + 0.5) * 2 / 3 - 0.5. Output 0 falls before the first
  // sample and repeats it, output 1 is at 0.5 and gives 50, output 2 at 1.17 gives 100 + 100 * 42
  // / 256 = 116, and output 4 at 2.5 averages 200 and 50.
  const uint8_t begin[] = {0, 50, 116, 183, 125};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], begin[i]);
  // Output 1918 lies at 1278.5, a rounded average of the last two samples; output 1919 lies past
  // the last sample and repeats it. Row 0 of the target comes from source row 0 alone, so src can
  // be indexed directly.
  EXPECT_EQ(out[dw - 2], (src[1278] + src[1279] + 1) >> 1);
  EXPECT_EQ(out[dw - 1], src[1279]);
}

TEST(FastPaths, FiveToFourGroupWeights) {
  const int sw = 1600, sh = 1200, dw = 1280, dh = 960;
  // A lone 255 in a group of five reveals the weights in 256ths: 204 and 52 for the first output,
  // 153 and 103 for the second. For example 255 * 153 / 256 = 152.4 gives 152. The pairs add up to
  // 256, and the last sample has 205 in the fourth output, hence 204 and not 203.
  struct Case { uint8_t group[5]; uint8_t expect[4]; } cases[] = {
      {{255, 0, 0, 0, 0}, {203, 0, 0, 0}},
      {{0, 255, 0, 0, 0}, {52, 152, 0, 0}},
      {{0, 0, 255, 0, 0}, {0, 103, 102, 0}},
      {{0, 0, 0, 0, 255}, {0, 0, 0, 204}},
  };
  std::vector<uint8_t> src(static_cast<size_t>(sw) * sh), out(static_cast<size_t>(dw) * dh);
  for (const auto& c : cases) {
    // The group restarts with each row and the rows are identical, so the vertical pass changes
    // nothing.
    for (size_t i = 0; i < src.size(); ++i) src[i] = c.group[(i % sw) % 5];
    DownscalePlaneU8(out.data(), src.data(), sw, sh, dw, dh);
    for (int y : {0, 1, dh - 1})
      for (int x : {0, 4, dw - 4})
        for (int j = 0; j < 4; ++j)
          ASSERT_EQ(out[static_cast<size_t>(y) * dw + x + j], c.expect[j]) << x + j << "," << y;
  }
}

}  // namespace
