// The tool sizes its output buffers from the documented rules; they must give
// the size the library writes, over every kind of input size (portrait,
// 16-bit-wide distances of the aspect test, the tallest images).
#include <gtest/gtest.h>

#include <cstdint>

#include "api/session_state.h"
#include "compose/output_size.h"
#include "output_size.h"
#include "prep/working_sizes.h"

namespace {

TEST(RefocusToolOutputSize, FollowsTheLibrary) {
  using dmfoq::gSession;
  const uint32_t sides[] = {1,    2,    17,   600,  640,  720,   721,   960,   1079,  1080,
                            1100, 1208, 1440, 1920, 2400, 3000,  4000,  20000, 43691, 65535};
  for (uint32_t w : sides)
    for (uint32_t h : sides)
      for (bool speed : {false, true}) {
        gSession = dmfoq::SessionState{};
        gSession.fullWidth = static_cast<uint16_t>(w);
        gSession.fullHeight = static_cast<uint16_t>(h);
        gSession.speedMode = speed;
        dmfoq::ComputeWorkingSizes(w, h, &gSession.smallWidth, &gSession.smallHeight,
                                   &gSession.workWidth, &gSession.workHeight, speed);
        for (uint32_t mode : {0u, 1u}) {
          const dmfoq::OutputForm f = dmfoq::DecideOutputForm(mode);
          const refocus::Size t =
              refocus::OutputSize(static_cast<int>(w), static_cast<int>(h), mode == 1, speed);
          ASSERT_EQ(static_cast<uint32_t>(t.width), f.width)
              << w << "x" << h << " speed " << speed << " outMode " << mode;
          ASSERT_EQ(static_cast<uint32_t>(t.height), f.height)
              << w << "x" << h << " speed " << speed << " outMode " << mode;
        }
      }
  gSession = dmfoq::SessionState{};
}

}  // namespace
