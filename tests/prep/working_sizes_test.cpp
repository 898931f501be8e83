// Working and analysis sizes by class, orientation, speed mode and area.
#include "prep/working_sizes.h"

#include <gtest/gtest.h>

namespace dmfoq {
namespace {

struct Case {
  uint32_t w, h;
  uint8_t speed;
  uint16_t workW, workH, smallW, smallH;
};

const Case kCases[] = {
    {4000, 3000, 0, 1440, 1080, 480, 360},  // 4:3
    {3000, 4000, 0, 1080, 1440, 360, 480},  // 4:3 portrait
    {4000, 3000, 1, 960, 720, 480, 360},    // 4:3 speed
    {4160, 2340, 0, 1920, 1080, 640, 360},  // 16:9
    {4160, 2340, 1, 1280, 720, 640, 360},   // 16:9 speed
    {2340, 4160, 1, 720, 1280, 360, 640},   // 16:9 speed portrait
    {1920, 1080, 0, 1920, 1080, 640, 360},  // exactly the working size
    {1280, 960, 0, 1280, 960, 480, 360},    // below the working area
    {1280, 960, 1, 960, 720, 480, 360},     // speed: above 960 x 720
    {600, 300, 0, 600, 300, 600, 300},      // below both areas
    {1600, 1050, 0, 1600, 1050, 640, 360},  // d43 = d169 = 150: 16:9
    {1600, 1060, 0, 1440, 1080, 480, 360},  // d43 140 < d169 160: 4:3, area above
    {1, 1, 0, 1, 1, 1, 1},
    {5000, 50, 0, 5000, 50, 640, 360},      // wide strip: area only above analysis
    {65535, 65535, 0, 1440, 1080, 480, 360},
};

TEST(ComputeWorkingSizes, SizesOfEveryClass) {
  for (const Case& c : kCases) {
    uint16_t sw = 0, sh = 0, ww = 0, wh = 0;
    ComputeWorkingSizes(c.w, c.h, &sw, &sh, &ww, &wh, c.speed);
    EXPECT_EQ(ww, c.workW) << c.w << "x" << c.h << " speed " << int(c.speed);
    EXPECT_EQ(wh, c.workH) << c.w << "x" << c.h << " speed " << int(c.speed);
    EXPECT_EQ(sw, c.smallW) << c.w << "x" << c.h << " speed " << int(c.speed);
    EXPECT_EQ(sh, c.smallH) << c.w << "x" << c.h << " speed " << int(c.speed);
  }
}

}  // namespace
}  // namespace dmfoq
