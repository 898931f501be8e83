// Gamma expansion and compression of luma.
#include "render/gamma_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dmfoq {
namespace {

// Both formulas round to nearest by adding 0.5 before floor: entry 5 of the expansion is about
// 0.71 and becomes 1. The fixed rows below pin values without relying on pow.
TEST(GammaTablesTest, TablesFollowTheirFormulas) {
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(GammaExpandTable[i], std::floor(4080.0 * std::pow(i / 255.0, 2.2) + 0.5)) << i;
    EXPECT_EQ(GammaCompressTable[i], std::floor(255.0 * std::pow(i / 255.0, 1 / 2.2) + 0.5)) << i;
  }
  struct Row {
    int i, value;
  } expand[] = {{0, 0}, {1, 0}, {5, 1}, {16, 9}, {32, 42}, {64, 195}, {128, 896}, {192, 2185},
                {255, 4080}},
    compress[] = {{0, 0}, {1, 21}, {2, 28}, {16, 72}, {32, 99}, {33, 101}, {64, 136}, {128, 186},
                  {192, 224}, {255, 255}};
  for (const Row& r : expand) EXPECT_EQ(GammaExpandTable[r.i], r.value) << r.i;
  for (const Row& r : compress) EXPECT_EQ(GammaCompressTable[r.i], r.value) << r.i;
}

// The table index is v >> 4, and up to index 32 the low four bits interpolate towards the next
// entry. From 33 on they are dropped. Inputs above 4080 must saturate at 255, since 1u << 31 would
// otherwise index far past the table.
TEST(GammaTablesTest, CompressLinearLuma) {
  struct Case {
    uint32_t v;
    uint8_t expected;
  } cases[] = {
      {0, 0},     {9, 11},  // 0 + (9 x 21) >> 4
      {15, 19},   {16, 21},    {42, 31},  // 28 + (10 x 5) >> 4
      {527, 100}, {528, 101},  // last interpolated step (i = 32), first plain one (i = 33)
      {4080, 255}, {4081, 255}, {1u << 31, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(CompressLinearLuma(c.v), c.expected) << c.v;
}

// Dark values do not survive the round trip; from 21 up a value comes back
// unchanged or one lower.
TEST(GammaTablesTest, RoundTrip) {
  EXPECT_EQ(CompressLinearLuma(GammaExpandTable[16]), 11);
  EXPECT_EQ(CompressLinearLuma(GammaExpandTable[32]), 31);
  EXPECT_EQ(CompressLinearLuma(GammaExpandTable[128]), 128);
  // These four expand to 0, so their differences are lost before compression starts.
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(CompressLinearLuma(GammaExpandTable[y]), 0) << y;
  for (int y = 21; y < 256; ++y) {
    const int back = CompressLinearLuma(GammaExpandTable[y]);
    // Coming back one lower is accepted because interpolation truncates: 32 expands to 42, which
    // gives 28 + (50 >> 4) = 31.
    EXPECT_TRUE(back == y || back == y - 1) << y << " -> " << back;
  }
  std::vector<uint8_t> y(256);
  std::vector<uint16_t> lin(256);
  for (int i = 0; i < 256; ++i) y[i] = static_cast<uint8_t>(i);
  // The length counts samples, not bytes; with each luma value present once, the whole table is
  // exercised.
  GammaExpandPlane(y.data(), lin.data(), y.size());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(lin[i], GammaExpandTable[i]);
}

}  // namespace
}  // namespace dmfoq
