// Level counts, radii, Gaussians, disc runs, edge steps and pattern kernels.
#include "render/level_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "common/level_tables_fixture.h"
#include "render/division_tables.h"
#include "render/level_storage.h"
#include "render/pattern_masks.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

class LevelKernelsTest : public LevelTablesTest {};

std::vector<uint32_t> Radii() { return {LevelRadius, LevelRadius + LevelCount - 1}; }

TEST_F(LevelKernelsTest, LevelCountAndRadii) {
  struct Case {
    uint8_t step;
    int32_t maxBlur;
    uint8_t count;
    std::vector<uint32_t> radii;  // empty: check count only
  } cases[] = {
      {2, 8, 5, {2, 4, 6, 8}},
      {2, 9, 5, {3, 5, 7, 9}},
      {3, 8, 3, {5, 8}},
      {2, 1, 1, {}},  // below the step: no blurred level
      {0, 8, 1, {}},  // no step: no blurred level (and no division by zero)
      // At most four blurred levels, the first four radii of the series.
      {2, 64, 5, {2, 4, 6, 8}},
      {2, 70, 5, {2, 4, 6, 8}},
      {2, 255, 5, {3, 5, 7, 9}},
      {2, 100000, 5, {3, 5, 7, 9}},  // limited to the session's range
      {1, 8, 5, {1, 2, 3, 4}},
      // No radius beyond 31: the levels that would exceed it are not made.
      {31, 31, 2, {31}},
      {16, 64, 2, {16}},
      {12, 40, 3, {16, 28}},
      {40, 255, 1, {}},
      {2, -5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "step " << int(c.step) << " maxBlur " << c.maxBlur);
    gSession.LevelStep = c.step;
    BuildDiscKernels(c.maxBlur);
    EXPECT_EQ(LevelCount, c.count);
    if (!c.radii.empty()) {
      EXPECT_EQ(Radii(), c.radii);
    }
    for (int i = 0; i < LevelCount - 1; ++i) {
      ASSERT_NE(LevelGaussians[i], nullptr);
      ASSERT_NE(DiscRunTables[i], nullptr);
    }
    for (int i = LevelCount - 1; i < kLevelTableSize; ++i) {
      EXPECT_EQ(LevelRadius[i], 0u);
      EXPECT_EQ(LevelGaussians[i], nullptr);
    }
    ReleaseLevelResources();
  }
  // The pattern builder counts levels the same way.
  gSession.LevelStep = 2;
  SelectBokehPattern(0);
  BuildPatternKernels(70);
  EXPECT_EQ(LevelCount, 5);
  EXPECT_EQ(Radii(), (std::vector<uint32_t>{2, 4, 6, 8}));
  ReleaseLevelResources();
}

TEST_F(LevelKernelsTest, GaussianTaps) {
  const std::vector<std::vector<uint16_t>> expected = {
      {6, 198, 612, 198, 6},
      {3, 24, 99, 231, 306, 231, 99, 24, 3},
      {2, 8, 27, 66, 123, 180, 204, 180, 123, 66, 27, 8, 2},
      {1, 4, 12, 26, 49, 81, 115, 142, 153, 142, 115, 81, 49, 26, 12, 4, 1},
  };
  const uint32_t sums[] = {1020, 1020, 1016, 1013};
  gSession.LevelStep = 2;
  BuildDiscKernels(8);
  for (int i = 0; i < 4; ++i) {
    std::vector<uint16_t> taps(LevelGaussians[i], LevelGaussians[i] + expected[i].size());
    EXPECT_EQ(taps, expected[i]) << "level " << i + 1;
    EXPECT_EQ(std::accumulate(taps.begin(), taps.end(), 0u), sums[i]);
  }
  // The pattern builder makes the same Gaussians.
  SelectBokehPattern(0);
  BuildPatternKernels(8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(std::vector<uint16_t>(LevelGaussians[i], LevelGaussians[i] + expected[i].size()),
              expected[i]);
  }
}

TEST_F(LevelKernelsTest, GaussianTapsOfOtherRadii) {
  const std::vector<std::vector<uint16_t>> expected = {
      {0},             // radius 0: one tap of 0
      {13, 1225, 13},  // radius 1
      {2, 13, 48, 119, 204, 245, 204, 119, 48, 13, 2},
  };
  const int32_t radii[] = {0, 1, 5};
  for (int c = 0; c < 3; ++c) {
    std::vector<uint16_t> taps(expected[c].size());
    BuildGaussianTaps(radii[c], taps.data());
    EXPECT_EQ(taps, expected[c]) << "radius " << radii[c];
  }
}

std::vector<std::vector<int>> RunsOf(int level) {
  std::vector<std::vector<int>> out;
  for (uint32_t k = 0; k < DiscRunCount[level]; ++k) {
    const DiscRun& r = DiscRunTables[level][k];
    out.push_back({r.x0, r.hh, r.len, r.height});
  }
  return out;
}

TEST_F(LevelKernelsTest, DiscRunTables) {
  const std::vector<std::vector<std::vector<int>>> expected = {
      {{-2, 1, 1, 3}, {-1, 2, 3, 5}, {2, 1, 1, 3}},
      {{-4, 2, 1, 5}, {-3, 3, 1, 7}, {-2, 4, 5, 9}, {3, 3, 1, 7}, {4, 2, 1, 5}},
      {{-6, 2, 1, 5}, {-5, 4, 1, 9}, {-4, 5, 2, 11}, {-2, 6, 5, 13}, {3, 5, 2, 11}, {5, 4, 1, 9},
       {6, 2, 1, 5}},
      {{-8, 2, 1, 5}, {-7, 4, 1, 9}, {-6, 6, 2, 13}, {-4, 7, 2, 15}, {-2, 8, 5, 17}, {3, 7, 2, 15},
       {5, 6, 2, 13}, {7, 4, 1, 9}, {8, 2, 1, 5}},
  };
  const int pixels[] = {21, 69, 137, 225};
  gSession.LevelStep = 2;
  BuildDiscKernels(8);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(RunsOf(i), expected[i]) << "level " << i + 1;
    int sum = 0;
    for (const auto& run : expected[i]) sum += run[2] * run[3];
    int built = 0;
    for (uint32_t k = 0; k < DiscRunCount[i]; ++k) {
      built += DiscRunTables[i][k].len * DiscRunTables[i][k].height;
    }
    EXPECT_EQ(built, pixels[i]);
    EXPECT_EQ(sum, pixels[i]);
    EXPECT_EQ(pixels[i], static_cast<int>(DiscKernelAreas[i]));
  }
}

// Every radius from 1 to 31: the runs describe exactly the disc
// hh(x) = floor(sqrt((r + 0.5)^2 - x^2)).
TEST_F(LevelKernelsTest, DiscRunsMatchTheDiscAtEveryRadius) {
  for (int r = 1; r <= kMaxLevelRadius; ++r) {
    // Step and maximum blur r: one blurred level of radius r.
    gSession.LevelStep = static_cast<uint8_t>(r);
    BuildDiscKernels(r);
    ASSERT_EQ(LevelCount, 2);
    const int i = 0;
    SCOPED_TRACE(::testing::Message() << "radius " << r);
    ASSERT_EQ(static_cast<int>(LevelRadius[i]), r);
    std::vector<int> hh;
    for (uint32_t k = 0; k < DiscRunCount[i]; ++k) {
      const DiscRun& run = DiscRunTables[i][k];
      EXPECT_EQ(run.x0, -r + static_cast<int>(hh.size()));
      EXPECT_EQ(run.height, 2 * run.hh + 1);
      if (k > 0) {
        EXPECT_NE(run.hh, DiscRunTables[i][k - 1].hh);
      }
      for (int c = 0; c < run.len; ++c) hh.push_back(run.hh);
    }
    ASSERT_EQ(hh.size(), static_cast<size_t>(2 * r + 1));
    for (int x = -r; x <= r; ++x) {
      EXPECT_EQ(hh[x + r], static_cast<int>(std::floor(std::sqrt((r + 0.5) * (r + 0.5) - x * x))));
    }
    // Both edge-step lists have m + 1 entries; the last right entry is the
    // disc's last column.
    const uint32_t c = DiscRunCount[i];
    EXPECT_EQ(c % 2, 1u);
    EXPECT_EQ(DiscEdgeStepCount[i], c / 2 + 1);
    EXPECT_EQ(DiscRightEdgeSteps[i][c / 2].column, r);
    EXPECT_EQ(DiscLeftEdgeSteps[i][0].column, -r - 1);
  }
}

std::vector<std::vector<int>> StepsOf(const DiscEdgeStep* steps, int count) {
  std::vector<std::vector<int>> out;
  for (int k = 0; k < count; ++k) out.push_back({steps[k].column, steps[k].halfHeight, steps[k].step});
  return out;
}

TEST_F(LevelKernelsTest, EdgeSteps) {
  gSession.LevelStep = 2;
  BuildDiscKernels(8);
  const uint16_t counts[] = {2, 3, 4, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(DiscEdgeStepCount[i], counts[i]);
  const std::vector<std::vector<int>> left2 = {{-3, 1, 0}, {-2, 2, 1}};
  const std::vector<std::vector<int>> right2 = {{1, 2, 1}, {2, 1, 0}};
  const std::vector<std::vector<int>> left8 = {{-9, 2, 0}, {-8, 4, 2}, {-7, 6, 2}, {-5, 7, 1},
                                               {-3, 8, 1}};
  const std::vector<std::vector<int>> right8 = {{2, 8, 1}, {4, 7, 1}, {6, 6, 2}, {7, 4, 2},
                                                {8, 2, 0}};
  EXPECT_EQ(StepsOf(DiscLeftEdgeSteps[0], 2), left2);
  EXPECT_EQ(StepsOf(DiscRightEdgeSteps[0], 2), right2);
  EXPECT_EQ(StepsOf(DiscLeftEdgeSteps[3], 5), left8);
  EXPECT_EQ(StepsOf(DiscRightEdgeSteps[3], 5), right8);
}

// Rows of the span list as a d x d picture, '#' inside.
std::vector<std::string> Picture(const uint16_t* list, int d) {
  const int r = d / 2;
  std::vector<std::string> rows(d, std::string(d, '.'));
  for (int y = 0; y < d; ++y) {
    const uint16_t* row = list + y * d;
    for (int s = 0; s < row[0]; s += 2) {
      const int a = static_cast<int16_t>(row[1 + s]), b = static_cast<int16_t>(row[2 + s]);
      for (int x = a; x <= b; ++x) rows[y][x + r] = '#';
    }
  }
  return rows;
}

TEST_F(LevelKernelsTest, PatternKernelsAtRadiusTwo) {
  const std::vector<std::string> shapes[] = {
      {"##.##", "#####", "#####", ".###.", "..#.."},
      {".....", "..#..", ".###.", ".###.", ".#.#."},
      {"..#..", "#####", ".###.", "#####", "..#.."},
  };
  gSession.LevelStep = 2;
  for (uint32_t type = 0; type < 3; ++type) {
    SelectBokehPattern(type);
    BuildPatternKernels(8);
    ASSERT_NE(PatternSpanLists[0], nullptr);
    EXPECT_EQ(Picture(PatternSpanLists[0], 5), shapes[type]) << "type " << type;
    EXPECT_EQ(DiscRunTables[0], nullptr);  // no disc tables
  }
  // The heart's first row: two spans, -2..-1 and 1..2.
  SelectBokehPattern(0);
  BuildPatternKernels(8);
  const uint16_t* row0 = PatternSpanLists[0];
  EXPECT_EQ(std::vector<int>(row0, row0 + 5),
            (std::vector<int>{4, 0xfffe, 0xffff, 1, 2}));
  // The five-point star's first row is empty.
  SelectBokehPattern(1);
  BuildPatternKernels(8);
  EXPECT_EQ(std::vector<int>(PatternSpanLists[0], PatternSpanLists[0] + 5),
            (std::vector<int>{0, 255, 255, 255, 255}));
}

// At every radius: the span lists describe the resized mask exactly, rows
// are well formed, and the inside counts are the pattern areas.
TEST_F(LevelKernelsTest, PatternSpanListsDescribeTheResizedMask) {
  gSession.LevelStep = 2;
  for (uint32_t type = 0; type < 3; ++type) {
    SelectBokehPattern(type);
    BuildPatternKernels(8);
    for (int i = 0; i < 4; ++i) {
      const int r = static_cast<int>(LevelRadius[i]), d = 2 * r + 1;
      SCOPED_TRACE(::testing::Message() << "type " << type << " radius " << r);
      std::vector<uint8_t> resized(d * d);
      ResizeParams params;
      InitResizeParams(&params, 34, 34, d, d);
      ResamplePlaneU8(resized.data(), PatternMask(type), 34, 34, d, d, 34, d, params);
      const std::vector<std::string> picture = Picture(PatternSpanLists[i], d);
      int inside = 0;
      for (int y = 0; y < d; ++y) {
        const uint16_t* row = PatternSpanLists[i] + y * d;
        ASSERT_EQ(row[0] % 2, 0);
        ASSERT_LE(row[0], d - 1);
        for (int k = 1 + row[0]; k < d; ++k) EXPECT_EQ(row[k], 255);
        for (int s = 2; s < row[0]; s += 2) {
          EXPECT_GT(static_cast<int16_t>(row[1 + s]), static_cast<int16_t>(row[s]) + 1);
        }
        for (int x = 0; x < d; ++x) {
          EXPECT_EQ(picture[y][x] == '#', resized[y * d + x] < 128) << y << "," << x;
          inside += picture[y][x] == '#';
        }
      }
      EXPECT_EQ(inside, static_cast<int>(PatternKernelAreas[type][i]));
    }
  }
}

TEST(PatternSpanTable, RowForms) {
  // A 5 x 5 mask used as it is (same side): rows with no inside pixel, an
  // inside run to the last pixel, two parts, and a row more ragged than the
  // list can hold (three spans; only two fit in four entries).
  const char* rows[5] = {".....", "..###", "#...#", "#.#.#", "#####"};
  std::vector<uint8_t> mask(25);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) mask[y * 5 + x] = rows[y][x] == '#' ? 0 : 255;
  std::vector<uint16_t> out(25 + 8, 0xabcd);  // guard entries after the table
  BuildPatternSpanTable(mask.data(), 5, 5, 5, out.data());
  const std::vector<std::vector<int>> expected = {
      {0, 255, 255, 255, 255},
      {2, 0, 2, 255, 255},
      {4, 0xfffe, 0xfffe, 2, 2},
      {4, 0xfffe, 0xfffe, 0, 0},
      {2, 0xfffe, 2, 255, 255},
  };
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ(std::vector<int>(out.begin() + y * 5, out.begin() + y * 5 + 5), expected[y]) << y;
  }
  for (int k = 25; k < 33; ++k) EXPECT_EQ(out[k], 0xabcd);
}

TEST_F(LevelKernelsTest, PatternBuilderWithoutSelectedShapeBuildsNoSpans) {
  gSession.LevelStep = 2;
  gSession.pattern = PatternSelection{};
  BuildPatternKernels(8);
  EXPECT_EQ(LevelCount, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(LevelGaussians[i], nullptr);
    EXPECT_EQ(PatternSpanLists[i], nullptr);
  }
}

TEST_F(LevelKernelsTest, RebuildWithoutReleaseDoesNotLeak) {
  // Run under ASan: the second build frees the first build's tables.
  gSession.LevelStep = 2;
  BuildDiscKernels(8);
  BuildDiscKernels(8);
  SelectBokehPattern(2);
  BuildPatternKernels(8);
  EXPECT_EQ(DiscRunTables[0], nullptr);
  EXPECT_NE(PatternSpanLists[3], nullptr);
}

}  // namespace
}  // namespace dmfoq
