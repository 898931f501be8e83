#include <gtest/gtest.h>

#include "api/session_state.h"
#include "compose/output_size.h"
#include "prep/working_sizes.h"

using namespace dmfoq;

namespace {

void SetSession(uint32_t w, uint32_t h, bool speed) {
  gSession = SessionState{};
  gSession.fullWidth = static_cast<uint16_t>(w);
  gSession.fullHeight = static_cast<uint16_t>(h);
  gSession.isFourByThree = h == (w / 4) * 3;
  gSession.speedMode = speed;
  ComputeWorkingSizes(w, h, &gSession.smallWidth, &gSession.smallHeight, &gSession.workWidth,
                      &gSession.workHeight, speed);
}

TEST(OutputSize, SizesOfTheRoutes) {
  struct Case { uint32_t w, h; bool speed; uint32_t mode, ow, oh; bool full, line; };
  const Case cases[] = {
      {4000, 3000, false, 0, 4000, 3000, true, false},
      {4000, 3000, false, 1, 1440, 1080, false, false},
      {4000, 3000, true, 1, 1440, 1080, false, true},
      {4160, 2340, true, 1, 1920, 1080, false, true},
      {1280, 960, true, 1, 960, 720, false, true},
      {1440, 1080, false, 0, 1440, 1080, false, false},  // full equals working
      {960, 700, true, 1, 960, 700, false, false},
  };
  for (const Case& c : cases) {
    SetSession(c.w, c.h, c.speed);
    const OutputForm f = DecideOutputForm(c.mode);
    EXPECT_EQ(f.width, c.ow) << c.w << "x" << c.h;
    EXPECT_EQ(f.height, c.oh) << c.w << "x" << c.h;
    EXPECT_EQ(f.fullSize, c.full);
    EXPECT_EQ(f.lineRoute, c.line);
  }
  SetSession(4000, 3000, false);
  uint32_t w = 0, h = 0;
  Nv21BufferSize(1, &w, &h);
  EXPECT_EQ(w * h, 1440u * 1080u);
  EXPECT_EQ(Nv21Bytes(1440, 1080), 1440u * 1080u * 3 / 2);
  EXPECT_EQ(Nv21Bytes(5, 3), 15u + 2u * 3u * 2u);
}

// The NV21 entry writes the planar image's size into the caller's room: over
// every kind of input size that room is large enough, but for one corner
// (the NV21 entry refuses that one, see the generation tests).
TEST(OutputSize, PlanarImageFitsTheNv21Room) {
  for (uint32_t w = 16; w <= 8192; w += w < 2000 ? 37 : 311) {
    for (uint32_t h = 16; h <= 8192; h += h < 2000 ? 41 : 293) {
      for (bool speed : {false, true}) {
        SetSession(w, h, speed);
        for (int32_t mode : {0, 1, 2}) {
          uint32_t rw = 0, rh = 0;
          Nv21BufferSize(mode, &rw, &rh);
          const OutputForm f = DecideOutputForm(static_cast<uint32_t>(mode));
          // The one exception: in speed mode an input that is its own working
          // size, of 1080 lines or more, comes out at the 1080-line size for
          // every outMode, while the room for outMode != 1 is the input size.
          const bool exception = speed && mode != 1 && h >= 1080 &&
                                 gSession.workWidth == w && gSession.workHeight == h;
          if (exception) continue;
          ASSERT_LE(Nv21Bytes(f.width, f.height), Nv21Bytes(rw, rh))
              << w << "x" << h << " speed " << speed << " mode " << mode;
        }
      }
    }
  }
  gSession = SessionState{};
}

}  // namespace
