// Disc bokeh blur of one level: both forms against a full window sum.
#include "render/blur_disc.h"

#include <gtest/gtest.h>

#include <thread>

#include "common/level_render_support.h"

namespace dmfoq {
namespace {

using levelsupport::BlurInput;
using levelsupport::BlurOutput;
using levelsupport::RunBlur;

class BlurDiscTest : public ::testing::Test {
 protected:
  void SetUp() override {
    levelsupport::BuildDiscTables();
    gSession.SceneClass = kSceneMiddle;
  }
  levelsupport::SessionGuard guard_;
};

struct BlurForm {
  const char* name;
  void (*fn)(const uint16_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
             const uint16_t*, const uint16_t*, const uint8_t*, int32_t, int32_t, int32_t);
};
const BlurForm kForms[] = {{"row sums", BlurLevelDisc}, {"sliding", BlurLevelDiscSliding}};

TEST_F(BlurDiscTest, FlatPlanesComeBackThroughTheGammaPair) {
  struct Case {
    uint8_t y, cb, cr, expectedY;
  } cases[] = {{128, 90, 200, 128}, {32, 0, 255, 31}, {16, 128, 17, 11}, {255, 255, 0, 255}};
  for (const BlurForm& form : kForms) {
    for (const Case& c : cases) {
      for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(::testing::Message() << form.name << " Y " << int(c.y) << " level " << level);
        BlurInput in(23, 19);
        std::fill(in.yLin.begin(), in.yLin.end(), GammaExpandTable[c.y]);
        std::fill(in.cb.begin(), in.cb.end(), c.cb);
        std::fill(in.cr.begin(), in.cr.end(), c.cr);
        const BlurOutput out = RunBlur(form.fn, in, level);
        EXPECT_EQ(out.y, std::vector<uint8_t>(in.Size(), c.expectedY));
        EXPECT_EQ(out.cb, in.cb);
        EXPECT_EQ(out.cr, in.cr);
      }
    }
  }
}

// A level-1 window at the corner holds 8 image pixels, an inner one all 21.
TEST_F(BlurDiscTest, WindowCountsAtTheCornerAndInside) {
  for (const BlurForm& form : kForms) {
    SCOPED_TRACE(form.name);
    BlurInput in(21, 21);
    std::fill(in.cb.begin(), in.cb.end(), 0);
    in.cb[0] = 248;                  // 248 / 8 = 31, 248 / 21 = 11
    in.cb[10 * 21 + 10] = 210;       // 210 / 21 = 10
    const BlurOutput out = RunBlur(form.fn, in, 1);
    EXPECT_EQ(out.cb[0], 31);
    EXPECT_EQ(out.cb[10 * 21 + 10], 10);
    EXPECT_EQ(out.cb[10 * 21 + 12], 10);  // still inside the disc around the pixel
    EXPECT_EQ(out.cb[10 * 21 + 13], 0);   // one column beyond it
  }
}

// Every disc of radius 8 around a pixel of a 5 x 4 image holds the whole
// image: each output is the mean of all 20 pixels.
TEST_F(BlurDiscTest, ImageSmallerThanTheDisc) {
  for (const BlurForm& form : kForms) {
    SCOPED_TRACE(form.name);
    BlurInput in = levelsupport::RandomBlurInput(5, 4, 31);
    std::fill(in.mask.begin(), in.mask.end(), 0);  // weights play no part
    uint32_t sy = 0;
    int32_t scb = 0, scr = 0;
    for (size_t i = 0; i < in.Size(); ++i) {
      sy += in.yLin[i];
      scb += in.cb[i];
      scr += in.cr[i];
    }
    const BlurOutput out = RunBlur(form.fn, in, 4);
    EXPECT_EQ(out.y, std::vector<uint8_t>(in.Size(), CompressLinearLuma(sy / 20)));
    EXPECT_EQ(out.cb, std::vector<uint8_t>(in.Size(), static_cast<uint8_t>(scb / 20)));
    EXPECT_EQ(out.cr, std::vector<uint8_t>(in.Size(), static_cast<uint8_t>(scr / 20)));
  }
}

TEST_F(BlurDiscTest, BothFormsEqualTheFullWindowMean) {
  struct Size {
    int32_t w, h;
  } sizes[] = {{1, 1}, {2, 3}, {5, 17}, {17, 5}, {9, 9}, {18, 18}, {19, 20}, {33, 29}, {47, 36}};
  uint32_t seed = 1;
  for (uint16_t scene : {kSceneBright, kSceneDark, kSceneMiddle}) {
    gSession.SceneClass = scene;
    for (const Size& s : sizes) {
      for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << " level " << level << " scene "
                                          << scene);
        const BlurInput in = levelsupport::RandomBlurInput(s.w, s.h, seed++);
        const BlurOutput expected =
            levelsupport::BruteForceBlur(in, levelsupport::DiscWindow(level), scene);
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

// A highlight of weight k adds (k - 1) x its linear luma to every window that
// holds it; the mean still divides by the pixel count.
TEST_F(BlurDiscTest, HighlightWeightBrightensItsDisc) {
  const uint16_t lin = GammaExpandTable[64];  // 195
  struct Case {
    uint16_t weight;
    uint8_t centre;
  } cases[] = {
      {1, CompressLinearLuma(195)},
      {5, CompressLinearLuma((21 * 195 + 4 * 195) / 21)},
      {30, CompressLinearLuma((21 * 195 + 29 * 195) / 21)},
      {2000, 255},  // mean above 4080
  };
  for (const BlurForm& form : kForms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << form.name << " weight " << c.weight);
      BlurInput in(15, 15);
      std::fill(in.yLin.begin(), in.yLin.end(), lin);
      const size_t centre = 7 * 15 + 7;
      in.mask[centre] = 255;
      in.weight[centre] = c.weight;
      const BlurOutput out = RunBlur(form.fn, in, 1);
      EXPECT_EQ(out.y[centre], c.centre);
      EXPECT_EQ(out.y[7 * 15 + 9], c.centre);  // the disc's rim
      EXPECT_EQ(out.y[7 * 15 + 10], CompressLinearLuma(195));
    }
  }
}

// Dark-scene gains drive chroma sums far beyond the division table (about
// +-669000 here): the quotient still comes out right, and nothing reads
// outside the table.
TEST_F(BlurDiscTest, ChromaSumsBeyondTheDivisionTable) {
  gSession.SceneClass = kSceneDark;
  for (const BlurForm& form : kForms) {
    for (int level = 1; level <= 4; ++level) {
      SCOPED_TRACE(::testing::Message() << form.name << " level " << level);
      BlurInput in(40, 40);
      std::fill(in.mask.begin(), in.mask.end(), 255);
      std::fill(in.gain.begin(), in.gain.end(), 250);
      std::fill(in.cb.begin(), in.cb.end(), 255);  // 250 x 127 + 128 per pixel
      std::fill(in.cr.begin(), in.cr.end(), 0);    // 250 x -128 + 128 per pixel
      const BlurOutput out = RunBlur(form.fn, in, level);
      EXPECT_EQ(out.cb, std::vector<uint8_t>(in.Size(), 255));
      EXPECT_EQ(out.cr, std::vector<uint8_t>(in.Size(), 0));
    }
  }
}

// Two threads on the same level at once: each rebuilds the shared lists
// under the lock and gets the single-thread result.
TEST_F(BlurDiscTest, ConcurrentCallsOnOneLevel) {
  const BlurInput in = levelsupport::RandomBlurInput(48, 36, 77);
  for (int level = 1; level <= 4; ++level) {
    const BlurOutput alone = RunBlur(BlurLevelDisc, in, level);
    BlurOutput a, b;
    std::thread t1([&] { a = RunBlur(BlurLevelDisc, in, level); });
    std::thread t2([&] { b = RunBlur(BlurLevelDiscSliding, in, level); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, alone);
    EXPECT_EQ(b, alone);
  }
}

}  // namespace
}  // namespace dmfoq
