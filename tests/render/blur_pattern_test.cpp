// Pattern bokeh blur of one level, for the three shapes.
#include "render/blur_pattern.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "common/level_render_support.h"

namespace dmfoq {
namespace {

using levelsupport::BlurInput;
using levelsupport::BlurOutput;
using levelsupport::RunBlur;

class BlurPatternTest : public ::testing::Test {
 protected:
  void SetUp() override { gSession.SceneClass = kSceneMiddle; }
  // Constructed before SetUp writes the scene class and destroyed after the test body.
  levelsupport::SessionGuard guard_;
};

struct BlurForm {
  const char* name;
  void (*fn)(const uint16_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
             const uint16_t*, const uint16_t*, const uint8_t*, int32_t, int32_t, int32_t);
};
const BlurForm kForms[] = {{"row sums", BlurLevelPattern}, {"sliding", BlurLevelPatternSliding}};
const uint32_t kShapes[] = {0, 1, 2};  // heart, five-point star, six-point star

TEST_F(BlurPatternTest, BothFormsEqualTheFullWindowMean) {
  struct Size {
    // From images smaller than the window to larger ones; the largest window has 17 rows, which 17
    // x 17 matches exactly.
    int32_t w, h;
  } sizes[] = {{1, 1}, {3, 2}, {6, 19}, {19, 6}, {17, 17}, {35, 35}, {41, 30}};
  uint32_t seed = 100;
  for (uint32_t shape : kShapes) {
    // PatternWindow takes only a level, so it describes the shape built last; the tables must be
    // built before it is asked.
    levelsupport::BuildPatternTables(shape);
    for (uint16_t scene : {kSceneBright, kSceneDark}) {
      gSession.SceneClass = scene;
      for (const Size& s : sizes) {
        for (int level = 1; level <= 4; ++level) {
          SCOPED_TRACE(::testing::Message() << "shape " << shape << " " << s.w << "x" << s.h
                                            << " level " << level << " scene " << scene);
          // A new seed gives each combination its own random input, while both forms share that
          // input and one expected result.
          const BlurInput in = levelsupport::RandomBlurInput(s.w, s.h, seed++);
          const BlurOutput expected =
              levelsupport::BruteForceBlur(in, levelsupport::PatternWindow(level), scene);
          for (const BlurForm& form : kForms) {
            SCOPED_TRACE(form.name);
            const BlurOutput out = RunBlur(form.fn, in, level);
            EXPECT_EQ(out.y, expected.y);
            EXPECT_EQ(out.cb, expected.cb);
            EXPECT_EQ(out.cr, expected.cr);
          }
        }
      }
    }
  }
}

// A single bright pixel lights the pixels at (-c, k - r) from it for every
// list row k and span column c: the kernel upright, mirrored left to right.
TEST_F(BlurPatternTest, SingleBrightPixelPaintsTheMirroredShape) {
  for (uint32_t shape : kShapes) {
    levelsupport::BuildPatternTables(shape);
    for (int level = 1; level <= 4; ++level) {
      const int r = static_cast<int>(LevelRadius[level - 1]);
      const int d = 2 * r + 1;
      std::set<std::pair<int, int>> expected;  // (dx, dy) from the bright pixel
      const uint16_t* list = PatternSpanLists[level - 1];
      for (int k = 0; k < d; ++k) {
        const uint16_t* row = list + k * d;
        // row[0] bounds the index of the span pairs: with 3 there, only the pair at entries 1 and
        // 2 is read.
        for (int i = 1; i < row[0]; i += 2) {
          // Columns are stored as unsigned 16-bit values, so the cast brings back negative ones
          // (65534 is -2). Both ends belong to the span.
          for (int c = static_cast<int16_t>(row[i]); c <= static_cast<int16_t>(row[i + 1]); ++c) {
            // A pixel that reads column offset c is lit by a source c to its right, hence -c. With
            // r = 2, row 0 and c = 1 give (-1, -2): one left of the bright pixel and two above.
            expected.insert({-c, k - r});
          }
        }
      }
      for (const BlurForm& form : kForms) {
        SCOPED_TRACE(::testing::Message() << form.name << " shape " << shape << " level " << level);
        // Wide enough that the border cuts no lit pixel's window: r = 8 gives d = 17, side 37 and
        // centre 18, so lit pixels lie within 10 to 26 and their windows within 2 to 34.
        const int side = 2 * d + 3, centre = side / 2;
        BlurInput in(side, side);
        // The mean divides this by at most 17 x 17 = 289 pixels, which leaves at least 14, so the
        // shape stays above 0.
        in.yLin[centre * side + centre] = 4080;
        const BlurOutput out = RunBlur(form.fn, in, level);
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < side; ++y) {
          for (int x = 0; x < side; ++x) {
            if (out.y[y * side + x] != 0) lit.insert({x - centre, y - centre});
          }
        }
        EXPECT_EQ(lit, expected);
      }
    }
  }
}

TEST_F(BlurPatternTest, FlatPlanesAndChromaBounds) {
  struct Case {
    uint16_t scene;
    uint8_t y, cb, cr;
    // Scales chroma's offset from 128 outside bright scenes; the result is held to 0 to 255, so
    // 368 becomes 255 and -112 becomes 0.
    uint16_t gain;
    // The gamma tables do not return dark luma exactly: 32 comes back as 31 and 16 as 11.
    uint8_t expectedY, expectedCb, expectedCr;
  } cases[] = {
      {kSceneMiddle, 128, 90, 200, 1, 128, 90, 200},
      {kSceneMiddle, 16, 128, 17, 1, 11, 128, 17},
      {kSceneDark, 32, 255, 0, 250, 31, 255, 0},      // sums far beyond the table
      {kSceneMiddle, 32, 140, 116, 20, 31, 255, 0},   // 20 x 12 + 128 = 368, -112
      {kSceneBright, 32, 140, 116, 20, 31, 140, 116},  // no chroma gain in bright scenes
  };
  for (uint32_t shape : kShapes) {
    levelsupport::BuildPatternTables(shape);
    for (const Case& c : cases) {
      gSession.SceneClass = c.scene;
      for (const BlurForm& form : kForms) {
        for (int level = 1; level <= 4; ++level) {
          SCOPED_TRACE(::testing::Message() << form.name << " shape " << shape << " Y "
                                            << int(c.y) << " level " << level);
          // All pixels are alike, so the mean stays the same however much of a window the border
          // cuts off, and one value serves the whole plane.
          BlurInput in(40, 38);
          std::fill(in.yLin.begin(), in.yLin.end(), GammaExpandTable[c.y]);
          std::fill(in.cb.begin(), in.cb.end(), c.cb);
          std::fill(in.cr.begin(), in.cr.end(), c.cr);
          std::fill(in.mask.begin(), in.mask.end(), c.gain > 1 ? 255 : 0);
          std::fill(in.gain.begin(), in.gain.end(), c.gain);
          const BlurOutput out = RunBlur(form.fn, in, level);
          EXPECT_EQ(out.y, std::vector<uint8_t>(in.Size(), c.expectedY));
          EXPECT_EQ(out.cb, std::vector<uint8_t>(in.Size(), c.expectedCb));
          EXPECT_EQ(out.cr, std::vector<uint8_t>(in.Size(), c.expectedCr));
        }
      }
    }
  }
}

}  // namespace
}  // namespace dmfoq
