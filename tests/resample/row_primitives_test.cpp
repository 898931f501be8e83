// Single-row blocks against the plane resampler's rows.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "resample/interleaved.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;

namespace {

// Resamples a single row as a plane of height 1, whose vertical axis maps one row to one and so
// leaves the values alone. The row blocks below are compared with this result.
std::vector<uint8_t> PlaneRow(const std::vector<uint8_t>& src, int n, int m) {
  std::vector<uint8_t> out(m);
  ResizeParams p;
  InitResizeParams(&p, n, 1, m, 1);
  ResamplePlaneU8(out.data(), src.data(), n, 1, m, 1, n, m, p);
  return out;
}

TEST(ShrinkRowAreaQ8, TenToFiftyToFour) {
  const uint8_t src[] = {10, 20, 30, 40, 50};
  ResizeParams p;
  InitResizeParams(&p, 5, 1, 4, 1);
  uint8_t dst[4];
  ShrinkRowAreaQ8(dst, src, p.x.step, p.x.divisor, p.x.stepRemainder, p.x.start, p.x.error, 4, 5);
  // Each output spans 1.25 samples. The first takes weight 204 of sample 0 and 52 of sample 1:
  // (204 * 10 + 52 * 20 + 128) >> 8 = 12.
  EXPECT_EQ(std::vector<uint8_t>(dst, dst + 4), (std::vector<uint8_t>{12, 24, 36, 48}));
}

TEST(ShrinkRowAreaQ8, EqualsPlaneRowsAndWholeGroupsRestart) {
  std::mt19937 rng(3);
  for (int n = 2; n <= 70; ++n)
    for (int m = 1; m < n; m += 1 + (rng() % 4)) {
      SCOPED_TRACE(::testing::Message() << n << " -> " << m);
      const auto src = RandomPlane<uint8_t>(n, n * 100 + m, 255);
      ResizeParams p;
      InitResizeParams(&p, n, 1, m, 1);
      // The extra byte is a guard that shows a write past m outputs.
      std::vector<uint8_t> dst(m + 1, 0xEE);
      const int32_t next = ShrinkRowAreaQ8(dst.data(), src.data(), p.x.step, p.x.divisor,
                                           p.x.stepRemainder, p.x.start, p.x.error, m, n);
      EXPECT_EQ(dst[m], 0xEE);
      dst.resize(m);
      ASSERT_EQ(dst, PlaneRow(src, n, m));
      // After whole groups of an integer factor the next group starts afresh.
      if (n % m == 0) {
        EXPECT_EQ(next, p.x.start);
      }
    }
  uint8_t d = 0xEE;
  const uint8_t s = 1;
  // An output count of 0, or a step of 0 as in the next call, returns the given start unchanged
  // and writes nothing.
  EXPECT_EQ(ShrinkRowAreaQ8(&d, &s, 128, 2, 0, 77, 0, 0, 1), 77);
  EXPECT_EQ(ShrinkRowAreaQ8(&d, &s, 0, 2, 0, 77, 0, 1, 1), 77);
  EXPECT_EQ(d, 0xEE);
}

TEST(GrowRowBilinearQ8, LeadMinusStartEqualsPlaneRows) {
  for (int n = 1; n <= 40; ++n)
    for (int m = n; m <= 3 * n + 5; m += 1 + n / 4) {
      SCOPED_TRACE(::testing::Message() << n << " -> " << m);
      const auto src = RandomPlane<uint8_t>(n, n * 7 + m, 255);
      ResizeParams p;
      InitResizeParams(&p, n, 1, m, 1);
      std::vector<uint8_t> dst(m + 1, 0xEE);
      // The lead is the negated start, which is zero or negative when a row grows. For 3 to 6
      // samples start is -64, so 64 is passed.
      GrowRowBilinearQ8(dst.data(), src.data(), p.x.step, p.x.divisor, p.x.stepRemainder, -p.x.start,
                        p.x.error, m, n);
      EXPECT_EQ(dst[m], 0xEE);
      dst.resize(m);
      // A one-sample row repeats it whatever the phase.
      ASSERT_EQ(dst, n == 1 ? std::vector<uint8_t>(m, src[0]) : PlaneRow(src, n, m));
    }
}

TEST(AccumulateAndFinish, ComposeTheVerticalReductionByThree) {
  const int w = 37;
  const auto src = RandomPlane<uint8_t>(3 * w, 8, 255);  // three rows
  std::vector<uint8_t> last(2 * w, 0xAB);  // row 2 at every second byte
  for (int i = 0; i < w; ++i) last[2 * i] = src[2 * w + i];
  std::vector<uint32_t> acc(w, 0);
  // Three rows to one weigh 85, 85 and 86. The last weight takes up what rounding down left, so
  // the sum is 256.
  AccumulateRowWeighted(acc.data(), src.data(), 85, w);
  AccumulateRowWeighted(acc.data(), src.data() + w, 85, w);
  std::vector<uint8_t> dst(w);
  // Adds the last row at weight 86 and rounds into dst, then restarts acc with 7 times the same
  // row. That is what a source row straddling two output rows needs: its remaining weight opens
  // the next sum.
  FinishInterleavedRowQ8(dst.data(), acc.data(), last.data(), 86, 7, w);
  const auto want = dmfoq_test::ReferenceResize(src, w, 3, w, 1);
  EXPECT_EQ(dst, want);
  for (int i = 0; i < w; ++i) EXPECT_EQ(acc[i], 7u * src[2 * w + i]);
}

TEST(BlendInterleavedRowsQ8, WeightsAndClamp) {
  const int n = 19;
  const auto a = RandomPlane<uint8_t>(2 * n, 1, 255), b = RandomPlane<uint8_t>(2 * n, 2, 255);
  std::vector<uint8_t> d(n + 1, 0xEE);
  BlendInterleavedRowsQ8(d.data(), a.data(), b.data(), 0, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(d[i], a[2 * i]);
  BlendInterleavedRowsQ8(d.data(), a.data(), b.data(), 256, n);
  for (int i = 0; i < n; ++i) EXPECT_EQ(d[i], b[2 * i]);
  BlendInterleavedRowsQ8(d.data(), a.data(), b.data(), 77, n);
  // The first row's weight is 256 - 77 = 179.
  for (int i = 0; i < n; ++i) EXPECT_EQ(d[i], (77 * b[2 * i] + 179 * a[2 * i] + 128) >> 8);
  EXPECT_EQ(d[n], 0xEE);
  const uint8_t lo[2] = {255, 0}, hi[2] = {0, 0};
  uint8_t out[1];
  // A weight of 512 leaves -256 for the first row, so results leave the byte range and must clamp
  // instead of wrapping.
  BlendInterleavedRowsQ8(out, lo, hi, 512, 1);  // -254.5 -> 0
  EXPECT_EQ(out[0], 0);
  BlendInterleavedRowsQ8(out, hi, lo, 512, 1);  // 510.5 -> 255
  EXPECT_EQ(out[0], 255);
}

}  // namespace
