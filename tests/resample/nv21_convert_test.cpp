// Software NV21 <-> planar 4:4:4 conversions.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "resample/interleaved.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;

namespace {

struct Example {
  int w, h;
  std::vector<uint8_t> v;        // V samples, (w/2) x (h/2)
  std::vector<uint8_t> expectCr; // w x h
};

TEST(Nv21ToYcc444, ChromaExamples) {
  // In the 4x2 case two V samples grow to four per row at phases 64, 192, 320 and 448: (192 * 10 +
  // 64 * 30 + 128) >> 8 = 15, then 25, then 30 twice. In the 4x4 case the columns come first, so
  // the top row is 30 and 50 before it widens to 35, 45, 50, 50.
  const Example cases[] = {
      {4, 4, {10, 30, 90, 110},
       {35, 45, 50, 50, 75, 85, 90, 90, 95, 105, 110, 110, 95, 105, 110, 110}},
      {4, 2, {10, 30}, {15, 25, 30, 30, 15, 25, 30, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const size_t n = static_cast<size_t>(c.w) * c.h;
    const auto y = RandomPlane<uint8_t>(n, 3, 255);
    std::vector<uint8_t> vu(n / 2);
    for (size_t i = 0; i < c.v.size(); ++i) {
      vu[2 * i] = c.v[i];
      vu[2 * i + 1] = static_cast<uint8_t>(c.v[i] + 1);  // U: V + 1
    }
    std::vector<uint8_t> out(3 * n);
    ConvertNv21ToYcc444(y.data(), vu.data(), out.data(), c.w, static_cast<uint16_t>(c.h));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + n), y);
    // The planes lie in the order Y, Cb, Cr, while the pairs hold V first, so V ends up in the
    // third plane.
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 2 * n, out.end()), c.expectCr);
    // U enlarged the same way: every sample one more (the weights add to 256).
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(out[n + i], c.expectCr[i] + 1) << i;
  }
}

// Columns are averaged and rounded before rows. Cb gives 20 and 30.5, rounded to 31, and their
// mean 25.5 becomes 26; rounding the plain mean 25.25 once would give 25.
TEST(Ycc444ToNv21, BlockMeanRoundsTwiceAndPairsAreVThenU) {
  const int w = 2, h = 2;
  const uint8_t src[12] = {1, 2, 3, 4,  // Y
                           10, 20, 30, 41,  // Cb
                           200, 200, 100, 100};  // Cr
  uint8_t y[4], vu[2];
  ConvertYcc444ToNv21(y, vu, src, w, h);
  EXPECT_EQ(std::vector<uint8_t>(y, y + 4), std::vector<uint8_t>(src, src + 4));
  EXPECT_EQ(vu[0], 150);  // Cr first
  EXPECT_EQ(vu[1], 26);   // Cb: 20 and 31, then 26
}

TEST(Ycc444ToNv21, ChromaIsTheGenericReduction) {
  const int w = 34, h = 20;
  const size_t n = static_cast<size_t>(w) * h;
  const auto src = RandomPlane<uint8_t>(3 * n, 11, 255);
  std::vector<uint8_t> y(n), vu(n / 2);
  ConvertYcc444ToNv21(y.data(), vu.data(), src.data(), w, h);
  const std::vector<uint8_t> cb(src.begin() + n, src.begin() + 2 * n), cr(src.begin() + 2 * n, src.end());
  const auto rcb = dmfoq_test::ReferenceResize(cb, w, h, w / 2, h / 2);
  const auto rcr = dmfoq_test::ReferenceResize(cr, w, h, w / 2, h / 2);
  for (size_t i = 0; i < n / 4; ++i) {
    ASSERT_EQ(vu[2 * i], rcr[i]) << i;
    ASSERT_EQ(vu[2 * i + 1], rcb[i]) << i;
  }
}

// Odd sizes: the chroma plane holds ceil(w/2) x ceil(h/2) pairs. Buffers are
// exactly that large, so any access past them shows under the sanitizers; the
// chroma equals the resize to / from the ceil sizes.
TEST(Nv21Conversions, OddSizesStayInsideThePlanes) {
  for (int w = 1; w <= 7; ++w)
    for (int h = 1; h <= 7; ++h) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h);
      // Rounding up keeps a pair for an odd last column or row. A 7x5 image has 4 * 3 = 12 pairs,
      // or 24 bytes, where n / 2 would give only 17.
      const int cw = (w + 1) / 2, ch = (h + 1) / 2;
      const size_t n = static_cast<size_t>(w) * h, pairs = static_cast<size_t>(cw) * ch;
      const auto y = RandomPlane<uint8_t>(n, w * 10 + h, 255);
      const auto vu = RandomPlane<uint8_t>(2 * pairs, w * 10 + h + 1, 255);
      std::vector<uint8_t> planar(3 * n);
      ConvertNv21ToYcc444(y.data(), vu.data(), planar.data(), w, static_cast<uint16_t>(h));
      std::vector<uint8_t> cr(pairs), expectCr(n);
      for (size_t i = 0; i < pairs; ++i) cr[i] = vu[2 * i];
      ResizeParams p;
      InitResizeParams(&p, cw, ch, w, h);
      // Starting at byte 0 selects V, and the source stride is cw pairs.
      ResampleInterleavedChannelU8(expectCr.data(), vu.data(), cw, ch, w, h, cw, w, p);
      EXPECT_EQ(std::vector<uint8_t>(planar.begin() + 2 * n, planar.end()), expectCr);

      std::vector<uint8_t> y2(n), vu2(2 * pairs);
      ConvertYcc444ToNv21(y2.data(), vu2.data(), planar.data(), w, static_cast<uint16_t>(h));
      EXPECT_EQ(y2, y);
      const std::vector<uint8_t> planeCr(planar.begin() + 2 * n, planar.end());
      // Enlarging and then reducing need not restore the first chroma, so the way back is compared
      // with a reduction of the planar Cr, not with vu.
      const auto rcr = dmfoq_test::ReferenceResize(planeCr, w, h, cw, ch);
      for (size_t i = 0; i < pairs; ++i) EXPECT_EQ(vu2[2 * i], rcr[i]) << i;
    }
}

TEST(Nv21Conversions, NonPositiveSizesWriteNothing) {
  std::vector<uint8_t> a(64, 1), b(64, 2), out(64, 0xEE);
  ConvertNv21ToYcc444(a.data(), b.data(), out.data(), 0, 4);
  ConvertNv21ToYcc444(a.data(), b.data(), out.data(), -2, 4);
  ConvertNv21ToYcc444(a.data(), b.data(), out.data(), 4, 0);
  // Both destinations lie in the one filled buffer, chroma at offset 32, so a stray write to
  // either would disturb the 0xEE pattern.
  ConvertYcc444ToNv21(out.data(), out.data() + 32, a.data(), -4, 2);
  ConvertYcc444ToNv21(out.data(), out.data() + 32, a.data(), 4, 0);
  EXPECT_EQ(out, std::vector<uint8_t>(64, 0xEE));
}

}  // namespace
