// Background colour extension near depth steps.
#include "render/background_extend.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/level_render_support.h"

namespace dmfoq {
namespace {

// Each case masks one pixel and puts a single marked pixel near it. The expected luma is ((32 -
// step) x own + step x far) / 32, cut to an integer: step 15 gives (1700 + 3000) / 32 = 146.
TEST(BackgroundExtendTest, MixesTowardsTheFarthestNeighbour) {
  levelsupport::SessionGuard guard;
  levelsupport::BuildDiscTables();  // level 2: radius 4, rad 2
  constexpr int w = 9, h = 9, level = 2;
  struct Case {
    const char* what;
    int x, y;          // the masked pixel
    // With rad 2 the window around (4, 4) is the square from 2 to 6, so its corners (2, 2) and (6,
    // 6) count and (7, 4) does not.
    int farX, farY;    // a farther pixel near it
    // Added to the masked pixel's distance of 300. Step 40 would replace the colour outright, so
    // an unchanged result there comes from the position alone.
    uint16_t step;
    bool changes;
    uint8_t expectedY;  // own 100, far 200
  } cases[] = {
      {"step 16: halfway", 4, 4, 5, 3, 16, true, 150},
      {"step 15", 4, 4, 6, 6, 15, true, (17 * 100 + 15 * 200) / 32},
      {"step 32: replaced", 4, 4, 2, 2, 32, true, 200},
      {"step 0", 4, 4, 3, 3, 0, false, 100},
      {"closer than rad to the border", 1, 4, 2, 4, 40, false, 100},
      {"far pixel outside the window", 4, 4, 7, 4, 40, false, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> y(w * h, 100), cb(w * h, 10), cr(w * h, 20), mask(w * h, 0);
    std::vector<uint16_t> distance(w * h, 300);
    const int i = c.y * w + c.x, f = c.farY * w + c.farX;
    y[f] = 200;
    cb[f] = 74;
    cr[f] = 84;
    distance[f] = static_cast<uint16_t>(300 + c.step);
    mask[i] = 255;
    std::vector<uint8_t> oy = y, ocb = cb, ocr = cr;
    ExtendBackgroundColours(level, y.data(), cb.data(), cr.data(), distance.data(), mask.data(),
                            w, h, oy.data(), ocb.data(), ocr.data());
    EXPECT_EQ(oy[i], c.expectedY);
    if (c.step == 16) {
      // Chroma mixes with the same weights: (16 x 10 + 16 x 74) / 32 = 42.
      EXPECT_EQ(ocb[i], 42);
      EXPECT_EQ(ocr[i], 52);
    }
    for (int k = 0; k < w * h; ++k) {
      if (k != i) {
        EXPECT_EQ(oy[k], y[k]) << k;  // only masked pixels change
      }
    }
    if (!c.changes) {
      EXPECT_EQ(oy, y);
    }
  }
}

// Equal maxima: the first in scan order (top row first, then left) wins.
TEST(BackgroundExtendTest, FirstOfEqualMaximaWins) {
  levelsupport::SessionGuard guard;
  levelsupport::BuildDiscTables();
  constexpr int w = 7, h = 7;
  std::vector<uint8_t> y(w * h, 100), cb(w * h, 128), cr(w * h, 128), mask(w * h, 0);
  std::vector<uint16_t> distance(w * h, 0);
  // Both candidates are diagonal neighbours of the masked centre and 50 farther, enough for full
  // replacement, so the output is plainly 250 or 10.
  distance[4 * w + 2] = 50;  // lower row, left
  distance[2 * w + 4] = 50;  // upper row, right: scanned first
  y[4 * w + 2] = 10;
  y[2 * w + 4] = 250;
  mask[3 * w + 3] = 255;
  std::vector<uint8_t> oy = y, ocb = cb, ocr = cr;
  ExtendBackgroundColours(2, y.data(), cb.data(), cr.data(), distance.data(), mask.data(), w, h,
                          oy.data(), ocb.data(), ocr.data());
  EXPECT_EQ(oy[3 * w + 3], 250);
}

}  // namespace
}  // namespace dmfoq
