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
  gSession.captureSpeedMode = speed;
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
      // Own working size: every outMode but 1 gives the composed image as it
      // is, also in speed mode from 721 lines on.
      {600, 1100, true, 0, 600, 1100, false, false},
      {600, 1100, true, 1, 1920, 1080, false, true},
      {600, 1100, true, UINT32_MAX, 600, 1100, false, false},
      {600, 900, true, 2, 600, 900, false, false},
      {600, 900, true, 1, 600, 900, false, true},
      {1280, 960, false, 0, 1280, 960, false, false},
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

// The NV21 entry writes the planar image's size into the caller's room: the
// room itself for outMode != 1, and never more than the room for outMode 1,
// over every kind of input size.
TEST(OutputSize, PlanarImageFitsTheNv21Room) {
  for (uint32_t w = 16; w <= 8192; w += w < 2000 ? 37 : 311) {
    for (uint32_t h = 16; h <= 8192; h += h < 2000 ? 41 : 293) {
      for (bool speed : {false, true}) {
        SetSession(w, h, speed);
        for (int32_t mode : {0, 1, 2, -1}) {
          uint32_t rw = 0, rh = 0;
          Nv21BufferSize(mode, &rw, &rh);
          const OutputForm f = DecideOutputForm(static_cast<uint32_t>(mode));
          if (mode != 1) {
            ASSERT_EQ(f.width, w);
            ASSERT_EQ(f.height, h);
          }
          ASSERT_LE(Nv21Bytes(f.width, f.height), Nv21Bytes(rw, rh))
              << w << "x" << h << " speed " << speed << " mode " << mode;
        }
      }
    }
  }
  gSession = SessionState{};
}

}  // namespace
