/*
 * Checks the box filters and the chroma conversions on small planes, mostly seeded random ones.
 * Filter results are compared pixel by pixel with a direct window sum, or with a run on a tightly
 * packed copy when strides or threads are the subject. The conversions are checked by index
 * arithmetic and by a round trip from interleaved half-resolution chroma to full planes and back.
 * Expected values are exact, so a change in rounding or in border handling makes these tests fail.
 */
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/image_kit.h"

using namespace dmfoq;

namespace {

// Keeps the low byte of each generator output; std::mt19937 yields the same sequence for a seed
// everywhere, so a failing plane can be reproduced.
std::vector<uint8_t> RandomPlane(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& x : v) x = static_cast<uint8_t>(rng());
  return v;
}

// Window sum with outside pixels 0, written directly from the definition.
uint8_t BoxReference(const std::vector<uint8_t>& src, int w, int h, int x, int y, int r,
                     uint32_t factor) {
  uint32_t s = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int xx = x + dx, yy = y + dy;
      // Outside pixels are skipped but the factor stays the same, so a window cut by the border
      // gives a darker result instead of a renormalised mean.
      if (xx >= 0 && xx < w && yy >= 0 && yy < h) s += src[static_cast<size_t>(yy) * w + xx];
    }
  // The factor is a fraction of 65536: 7282 is about 1/9 and 2621 about 1/25. Adding 32768 rounds
  // to nearest. A sum of 360 with 7282 gives 2654288 >> 16 = 40, and a full window of 255 still
  // gives 255, so the cast loses nothing.
  return static_cast<uint8_t>((s * factor + 32768u) >> 16);
}

TEST(BoxFilter, MatchesWindowDefinitionIncludingBorders) {
  // Sizes such as 1 x 1 and 7 x 2 are smaller than the windows, so no pixel there has a complete
  // neighbourhood.
  const int sizes[][2] = {{1, 1}, {3, 3}, {4, 3}, {5, 5}, {7, 2}, {17, 9}, {33, 31}};
  for (const auto& sz : sizes) {
    const int w = sz[0], h = sz[1];
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const auto src = RandomPlane(static_cast<size_t>(w) * h, w * 131 + h);
    std::vector<uint8_t> d3(src.size()), d5(src.size());
    fcvBoxFilter3x3u8(src.data(), w, h, w, d3.data(), w);
    fcvBoxFilter5x5u8(src.data(), w, h, w, d5.data(), w);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(d3[y * w + x], BoxReference(src, w, h, x, y, 1, 7282)) << x << "," << y;
        ASSERT_EQ(d5[y * w + x], BoxReference(src, w, h, x, y, 2, 2621)) << x << "," << y;
      }
  }
}

TEST(BoxFilter, FlatPlaneDarkensOnlyTheRings) {
  const int w = 8, h = 6;
  std::vector<uint8_t> src(w * h, 90), d3(w * h), d5(w * h);
  fcvBoxFilter3x3u8(src.data(), w, h, w, d3.data(), w);
  fcvBoxFilter5x5u8(src.data(), w, h, w, d5.data(), w);
  EXPECT_EQ(d3[0], 40);          // corner: 4/9 of 90
  EXPECT_EQ(d3[3], 60);          // edge: 6/9
  EXPECT_EQ(d3[w + 1], 90);      // inside
  EXPECT_EQ(d5[w + 1], 58);      // second-ring corner: 16/25 of 90 = 57.6
  EXPECT_EQ(d5[w + 3], 72);      // second ring: 20/25
  EXPECT_EQ(d5[2 * w + 2], 90);  // inside
}

TEST(BoxFilter, HonoursStrides) {
  const int w = 5, h = 4, stride = 9;
  auto src = RandomPlane(static_cast<size_t>(stride) * h, 7);
  std::vector<uint8_t> packed(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) packed[y * w + x] = src[y * stride + x];
  std::vector<uint8_t> expect(w * h), dst(stride * h, 0xEE);
  fcvBoxFilter3x3u8(packed.data(), w, h, w, expect.data(), w);
  fcvBoxFilter3x3u8(src.data(), w, h, stride, dst.data(), stride);
  // Each row has 4 bytes of padding. In dst they must keep 0xEE, and the random ones in src must
  // not leak into the sums, since expect was computed without them.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < stride; ++x)
      EXPECT_EQ(dst[y * stride + x], x < w ? expect[y * w + x] : 0xEE);
}

TEST(BoxFilter, SafeFromSeveralThreads) {
  const int w = 64, h = 48;
  const auto src = RandomPlane(w * h, 3);
  std::vector<uint8_t> expect(w * h);
  fcvBoxFilter5x5u8(src.data(), w, h, w, expect.data(), w);
  std::vector<std::vector<uint8_t>> outs(6, std::vector<uint8_t>(w * h));
  std::vector<std::thread> threads;
  // outs gets its full size before the loop, so the references captured by the threads stay valid.
  // The threads share src for reading, and each writes its own buffer.
  for (auto& out : outs)
    threads.emplace_back([&] { fcvBoxFilter5x5u8(src.data(), w, h, w, out.data(), w); });
  for (auto& t : threads) t.join();
  for (const auto& out : outs) EXPECT_EQ(out, expect);
}

TEST(ColorConversion, Nv21ChromaCoversEach2x2Block) {
  const int sizes[][2] = {{2, 2}, {4, 4}, {6, 2}, {5, 3}, {1, 1}, {7, 7}};
  for (const auto& sz : sizes) {
    const int w = sz[0], h = sz[1];
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    // Chroma sizes round up so that an odd last column or row still has a pair: 5 x 3 pixels need
    // 3 x 2 pairs, or 6 bytes per chroma row.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    const auto y = RandomPlane(static_cast<size_t>(w) * h, 11);
    const auto c = RandomPlane(static_cast<size_t>(2 * cw) * ch, 12);
    std::vector<uint8_t> out(3 * static_cast<size_t>(w) * h);
    uint8_t* oy = out.data();
    uint8_t* ocb = oy + w * h;
    uint8_t* ocr = ocb + w * h;
    // Pairs are (V, U): passing the planes crosswise yields Y, Cb, Cr.
    fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(y.data(), c.data(), w, h, 0, 0, oy, ocr, ocb,
                                                   0, 0, 0);
    // Strides of 0 are expected to mean tightly packed rows, which for chroma is 2 * cw bytes and
    // not w.
    for (int yy = 0; yy < h; ++yy)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(oy[yy * w + x], y[yy * w + x]);
        // For w = 5, pixel (3, 2) reads V at 1 * 6 + 2 * 1 = 8 and U at 9.
        ASSERT_EQ(ocr[yy * w + x], c[(yy / 2) * 2 * cw + 2 * (x / 2)]);
        ASSERT_EQ(ocb[yy * w + x], c[(yy / 2) * 2 * cw + 2 * (x / 2) + 1]);
      }
    // Back: top-left chroma sample of each block, V first.
    std::vector<uint8_t> ny(static_cast<size_t>(w) * h), nc(static_cast<size_t>(2 * cw) * ch);
    fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(oy, ocr, ocb, w, h, 0, 0, 0, ny.data(),
                                                   nc.data(), 0, 0);
    // The round trip is exact because the first conversion copies one pair over its whole block,
    // so the top-left sample is that pair again.
    EXPECT_EQ(ny, y);
    EXPECT_EQ(nc, c);
  }
}

TEST(ColorConversion, TopLeftSampleWithoutAveraging) {
  const int w = 4, h = 2;
  // Cb and Cr planes with distinct values in every 2 x 2 block.
  const uint8_t yPlane[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const uint8_t cb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  const uint8_t cr[8] = {11, 21, 31, 41, 51, 61, 71, 81};
  uint8_t outY[8], outC[4];
  fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(yPlane, cr, cb, w, h, 0, 0, 0, outY, outC, 0, 0);
  // The samples come from columns 0 and 2 of row 0, Cr first. Averaging would show at once: the
  // first Cb block has a mean of 35, not 10.
  const uint8_t expectC[4] = {11, 10, 31, 30};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(outC[i], expectC[i]);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(outY[i], yPlane[i]);
}

}  // namespace
