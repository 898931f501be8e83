// Values that pin the rounding of each route: a line of samples repeated over
// every row (or, for column cases, over every column) must give the expected
// line in every output row (column).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resample/resample.h"

using namespace dmfoq;

namespace {

// Selects the function under test and, through the 8 or 16 in the name, the sample type. The
// generic values call the resampler with explicit parameters; the up and down values go through
// the entry points that choose a route themselves.
enum class Op { kGeneric8, kGeneric16, kUp8, kUp16, kDown8, kDown16 };

// One line of samples and the line it must become. The other axis repeats the line, so
// interpolating across it changes nothing and the result shows the rounding of one axis alone.
struct Case {
  const char* what;
  Op op;
  bool column;  // the line runs down a column instead of along a row
  // srcN and dstN are lengths along the line, srcOther and dstOther across it; Check turns them
  // into widths and heights.
  int srcN, srcOther, dstN, dstOther;
  // line needs srcN values and expect dstN values, because Check indexes them without a bounds
  // check.
  std::vector<uint32_t> line, expect;
};

// Weights are whole 256ths and results round to nearest, halves up. Tripling uses 85 and 170: 100
// * 170 / 256 = 66.4 gives 66, where an exact two thirds would give 67. Reducing by 3 gives the
// last sample 86 and the first 85, so a lone 255 becomes 86 (85.7) or 85 (84.7) depending on its
// place.
const Case kCases[] = {
    {"0,255 to 5", Op::kGeneric8, false, 2, 1, 5, 1, {0, 255}, {0, 26, 128, 229, 255}},
    {"0,255 to 5 rows", Op::kGeneric8, true, 2, 1, 5, 1, {0, 255}, {0, 26, 128, 229, 255}},
    {"0,255 to 3", Op::kGeneric8, false, 2, 1, 3, 1, {0, 255}, {0, 128, 255}},
    {"0,255 to 4", Op::kGeneric8, false, 2, 1, 4, 1, {0, 255}, {0, 64, 191, 255}},
    {"0,255,0 to 2", Op::kGeneric8, false, 3, 1, 2, 1, {0, 255, 0}, {86, 85}},
    {"255,0,0 to 2", Op::kGeneric8, false, 3, 1, 2, 1, {255, 0, 0}, {169, 0}},
    {"10..50 to 4", Op::kGeneric8, false, 5, 2, 4, 2, {10, 20, 30, 40, 50}, {12, 24, 36, 48}},
    {"10..50 to 4 rows", Op::kGeneric8, true, 5, 2, 4, 2, {10, 20, 30, 40, 50}, {12, 24, 36, 48}},
    {"equal size", Op::kGeneric8, false, 4, 3, 4, 3, {0, 1, 254, 255}, {0, 1, 254, 255}},
    {"u16 65535,0 to 3", Op::kGeneric16, false, 2, 1, 3, 1, {65535, 0}, {65535, 32768, 0}},
    {"u16 equal size", Op::kGeneric16, true, 3, 2, 3, 2, {65535, 1, 0}, {65535, 1, 0}},
    // 8-bit enlargement routes (one row high: every output row is the line).
    {"double", Op::kUp8, false, 2, 1, 4, 2, {0, 100}, {0, 25, 75, 100}},
    {"triple", Op::kUp8, false, 2, 1, 6, 3, {0, 100}, {0, 0, 33, 66, 100, 100}},
    {"quadruple", Op::kUp8, false, 2, 1, 8, 4, {0, 100}, {0, 0, 13, 38, 63, 88, 100, 100}},
    {"sextuple", Op::kUp8, false, 2, 1, 12, 6, {0, 100},
     {0, 0, 0, 8, 25, 41, 58, 75, 91, 100, 100, 100}},
    {"sextuple column", Op::kUp8, true, 2, 1, 12, 6, {0, 100},
     {0, 0, 0, 8, 25, 41, 58, 75, 91, 100, 100, 100}},
    {"u16 triple", Op::kUp16, false, 2, 1, 6, 3, {0, 65535}, {0, 0, 21760, 43519, 65535, 65535}},
    {"u16 copy", Op::kUp16, false, 3, 2, 3, 2, {65535, 7, 0}, {65535, 7, 0}},
    // 8-bit reduction routes (the line repeated over k rows).
    {"by 2, 0 255", Op::kDown8, false, 2, 2, 1, 1, {0, 255}, {128}},
    {"by 3, 0 0 255", Op::kDown8, false, 3, 3, 1, 1, {0, 0, 255}, {86}},
    {"by 3, 255 0 0", Op::kDown8, false, 3, 3, 1, 1, {255, 0, 0}, {85}},
    {"by 3 rows, 0 0 255", Op::kDown8, true, 3, 3, 1, 1, {0, 0, 255}, {86}},
    {"by 6, last", Op::kDown8, false, 6, 6, 1, 1, {0, 0, 0, 0, 0, 255}, {43}},
    {"by 6, first", Op::kDown8, false, 6, 6, 1, 1, {255, 0, 0, 0, 0, 0}, {42}},
    {"by 6 rows, last", Op::kDown8, true, 6, 6, 1, 1, {0, 0, 0, 0, 0, 255}, {43}},
    {"by 4, 1 2 3 4", Op::kDown8, false, 4, 4, 1, 1, {1, 2, 3, 4}, {3}},
    {"by 4, 1 2 3 5", Op::kDown8, false, 4, 4, 1, 1, {1, 2, 3, 5}, {3}},
    {"u16 by 2", Op::kDown16, false, 2, 2, 1, 1, {65535, 0}, {32768}},
    {"u16 by 3, last", Op::kDown16, false, 3, 3, 1, 1, {0, 0, 65535}, {22016}},
    {"u16 by 3, first", Op::kDown16, false, 3, 3, 1, 1, {65535, 0, 0}, {21760}},
    {"u16 by 3 rows, last", Op::kDown16, true, 3, 3, 1, 1, {0, 0, 65535}, {22016}},
    {"u16 by 4", Op::kDown16, false, 4, 4, 1, 1, {1, 2, 3, 5}, {3}},
    {"u16 copy", Op::kDown16, false, 2, 2, 2, 2, {65535, 3}, {65535, 3}},
};

// An op of the other sample width matches no branch and leaves dst as it was, so the caller has to
// pair op and T correctly.
template <typename T>
void Run(Op op, T* dst, const T* src, int sw, int sh, int dw, int dh) {
  ResizeParams p;
  InitResizeParams(&p, sw, sh, dw, dh);
  // This has to be if constexpr: with a plain if, both halves would be compiled for both types and
  // the pointer types would not match.
  if constexpr (sizeof(T) == 1) {
    if (op == Op::kGeneric8) ResamplePlaneU8(dst, src, sw, sh, dw, dh, sw, dw, p);
    if (op == Op::kUp8) UpscalePlaneU8(dst, src, sw, sh, dw, dh);
    if (op == Op::kDown8) DownscalePlaneU8(dst, src, sw, sh, dw, dh);
  } else {
    if (op == Op::kGeneric16) ResamplePlaneU16(dst, src, sw, sh, dw, dh, sw, dw, p);
    if (op == Op::kUp16) UpscalePlaneU16(dst, src, sw, sh, dw, dh);
    if (op == Op::kDown16) DownscalePlaneU16(dst, src, sw, sh, dw, dh);
  }
}

template <typename T>
void Check(const Case& c) {
  // For a column case the two lengths swap places: "sextuple column" becomes 1x2 to 6x12, where
  // the plain "sextuple" is 2x1 to 12x6.
  const int sw = c.column ? c.srcOther : c.srcN, sh = c.column ? c.srcN : c.srcOther;
  const int dw = c.column ? c.dstOther : c.dstN, dh = c.column ? c.dstN : c.dstOther;
  // dst starts as zeros, so an output that is never written fails wherever the expected value is
  // not 0.
  std::vector<T> src(static_cast<size_t>(sw) * sh), dst(static_cast<size_t>(dw) * dh);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) src[y * sw + x] = static_cast<T>(c.line[c.column ? y : x]);
  Run<T>(c.op, dst.data(), src.data(), sw, sh, dw, dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      EXPECT_EQ(dst[y * dw + x], c.expect[c.column ? y : x]) << "at " << x << "," << y;
}

TEST(ResampleEdgeValues, PinTheRounding) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new 16-bit op has to be added here. Otherwise its case would run as uint8_t, which cuts
    // the line to 8 bits and makes Run do nothing.
    const bool wide = c.op == Op::kGeneric16 || c.op == Op::kUp16 || c.op == Op::kDown16;
    if (wide)
      Check<uint16_t>(c);
    else
      Check<uint8_t>(c);
  }
}

// Two roundings, not one: the vertical pass gives 20 and 31, then 26.
TEST(ResampleEdgeValues, TwoByTwoBlockRoundsTwice) {
  // The columns average to 20 and 30.5, which rounds to 31; then 25.5 rounds to 26. A single
  // rounding of 101 / 4 = 25.25 would give 25.
  const uint8_t s8[] = {10, 20, 30, 41};
  const uint16_t s16[] = {10, 20, 30, 41};
  // Element 0 takes the generic result and element 1 the reducer's, so both must show the same
  // double rounding.
  uint8_t d8[2] = {0, 0};
  uint16_t d16[2] = {0, 0};
  ResizeParams p;
  InitResizeParams(&p, 2, 2, 1, 1);
  ResamplePlaneU8(d8, s8, 2, 2, 1, 1, 2, 1, p);
  DownscalePlaneU8(d8 + 1, s8, 2, 2, 1, 1);
  ResamplePlaneU16(d16, s16, 2, 2, 1, 1, 2, 1, p);
  DownscalePlaneU16(d16 + 1, s16, 2, 2, 1, 1);
  EXPECT_EQ(d8[0], 26);
  EXPECT_EQ(d8[1], 26);
  EXPECT_EQ(d16[0], 26);
  EXPECT_EQ(d16[1], 26);
}

TEST(ResizeParamsInit, FieldsFollowTheDivisions) {
  struct AxisCase { int src, dst; ResizeAxisParams expect; };
  // When growing, start is (src - dst) * 128 / dst cut toward zero, with the remainder in error: 2
  // to 5 gives -384 / 5, so -76 and -4. When shrinking, step is dst * 256 / src and also serves as
  // start, with the same remainder in both places; 1600 to 1280 keeps its remainder 1280 over 1600
  // unreduced.
  const AxisCase cases[] = {
      {2, 5, {1, -76, 102, 2, 5, -4}},        // grows
      {4, 4, {1, 0, 256, 0, 4, 0}},           // equal size counts as growing
      {1, 7, {1, -109, 36, 4, 7, -5}},        // one sample
      {5, 4, {0, 204, 204, 4, 5, 4}},         // shrinks: step = 1024 / 5
      {3, 2, {0, 170, 170, 2, 3, 2}},
      {1600, 1280, {0, 204, 204, 1280, 1600, 1280}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.src << " -> " << c.dst);
    ResizeParams p;
    EXPECT_EQ(InitResizeParams(&p, c.src, 9, c.dst, 9), &p);
    const ResizeAxisParams* axes[] = {&p.x};
    for (const ResizeAxisParams* a : axes) {
      EXPECT_EQ(a->grows, c.expect.grows);
      EXPECT_EQ(a->start, c.expect.start);
      EXPECT_EQ(a->step, c.expect.step);
      EXPECT_EQ(a->stepRemainder, c.expect.stepRemainder);
      EXPECT_EQ(a->divisor, c.expect.divisor);
      EXPECT_EQ(a->error, c.expect.error);
    }
    // The same pair now goes on the y axis, into the already filled p. The x axis becomes 9 to 9,
    // which counts as growing.
    InitResizeParams(&p, 9, c.src, 9, c.dst);
    EXPECT_EQ(p.y.start, c.expect.start);
    EXPECT_EQ(p.y.error, c.expect.error);
    EXPECT_EQ(p.x.grows, 1);
    EXPECT_EQ(p.srcW, 9);
    EXPECT_EQ(p.srcH, c.src);
    EXPECT_EQ(p.dstH, c.dst);
  }
}

}  // namespace
