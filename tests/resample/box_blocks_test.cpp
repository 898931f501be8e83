// The fused by-2 and by-4 u8 reduction kernels, called directly with row
// strides larger than the rows: every output they write equals the generic
// resampler's, they write nothing past what they report, and (buffers sized
// exactly) read nothing past the k rows.
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "resample/box_blocks.h"
#include "resample/resample.h"
#include "resample/reference_resize.h"

using namespace dmfoq;
using dmfoq_test::RandomPlane;

namespace {

using BlocksFn = int32_t (*)(uint8_t*, const uint8_t*, ptrdiff_t, int32_t);

// One output row of dstN samples from k rows of k * dstN samples, `pad`
// samples apart beyond the row; the buffer ends where the last row does.
void ExpectBlocksMatchGeneric(BlocksFn blocks, int k, int dstN, int pad,
                              const std::vector<uint8_t>& packed) {
  SCOPED_TRACE(::testing::Message() << "by " << k << ", " << dstN << " outputs, pad " << pad);
  const int w = k * dstN, stride = w + pad;
  std::vector<uint8_t> src(static_cast<size_t>(k - 1) * stride + w);
  std::mt19937 rng(dstN * 7 + pad);
  for (auto& v : src) v = static_cast<uint8_t>(rng());  // padding: any read of it would show
  for (int r = 0; r < k; ++r)
    for (int x = 0; x < w; ++x) src[static_cast<size_t>(r) * stride + x] = packed[static_cast<size_t>(r) * w + x];

  std::vector<uint8_t> got(dstN + 32, 0xEE);
  const int32_t done = blocks(got.data(), src.data(), stride, dstN);
  ASSERT_GE(done, 0);
  ASSERT_LE(done, dstN);
  EXPECT_EQ(done % 16, 0);
  for (size_t i = done; i < got.size(); ++i) ASSERT_EQ(got[i], 0xEE) << "written past the blocks at " << i;

  std::vector<uint8_t> want(dstN);
  ResizeParams p;
  InitResizeParams(&p, w, k, dstN, 1);
  ResamplePlaneU8(want.data(), packed.data(), w, k, dstN, 1, w, dstN, p);
  for (int32_t i = 0; i < done; ++i) ASSERT_EQ(got[i], want[i]) << "output " << i;
}

TEST(BoxBlocks, EqualGenericOnManyWidthsAndStrides) {
  const struct { int k; BlocksFn fn; } kernels[] = {{2, ReduceBy2BlocksU8}, {4, ReduceBy4BlocksU8}};
  for (const auto& kern : kernels)
    for (int dstN = 1; dstN <= 131; dstN += (dstN < 40 ? 1 : 7))
      for (int pad : {0, 1, 13, 64}) {
        const auto packed = RandomPlane<uint8_t>(static_cast<size_t>(kern.k) * kern.k * dstN,
                                                 dstN * 31 + pad + kern.k, 255);
        ExpectBlocksMatchGeneric(kern.fn, kern.k, dstN, pad, packed);
      }
}

// Every column of four taken from a set of values around the parity and
// carry boundaries of the byte averages, in all 10^4 combinations.
TEST(BoxBlocks, ByFourColumnsOverBoundaryValues) {
  const uint8_t v[] = {0, 1, 2, 3, 127, 128, 129, 253, 254, 255};
  const int w = 10000, dstN = w / 4;
  std::vector<uint8_t> packed(4 * static_cast<size_t>(w));
  for (int j = 0; j < w; ++j) {
    int c = j;
    for (int r = 0; r < 4; ++r, c /= 10) packed[static_cast<size_t>(r) * w + j] = v[c % 10];
  }
  ExpectBlocksMatchGeneric(ReduceBy4BlocksU8, 4, dstN, 5, packed);
  // The same columns by 2: rows 0, 1 and rows 2, 3 as two strips.
  ExpectBlocksMatchGeneric(ReduceBy2BlocksU8, 2, w / 2,
                           3, std::vector<uint8_t>(packed.begin(), packed.begin() + 2 * w));
  ExpectBlocksMatchGeneric(ReduceBy2BlocksU8, 2, w / 2,
                           0, std::vector<uint8_t>(packed.begin() + 2 * w, packed.end()));
}

}  // namespace
