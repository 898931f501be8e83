#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "common/documented_sizes.h"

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

// Every size where the output rules can change: for each height from 1 to
// 65535, the widths from 1 to past the 16:9 class area (every image that is
// its own working size in any mode, and the class decision around it), and
// every width at the heights around 720 and 1080 lines; then the same sizes
// transposed. Elsewhere every image is larger than its class size and far
// from the line limits, where the rules below hold by the plain arithmetic
// of even class sizes. Checked: the library's sizes are the documented
// ones, for normal mode, speed mode and speed mode turned on after a normal
// preprocessing; the NV21 image fits the room exactly where it is not
// refused; and the refused sizes are the documented ones.
struct HeightBand {
  uint32_t first, last;
};
void PrintTo(const HeightBand& b, std::ostream* os) { *os << b.first << ".." << b.last; }

class OutputSizeSweep : public ::testing::TestWithParam<HeightBand> {};

constexpr uint32_t kMaxSide = 65535;
constexpr uint32_t kClassAreaMargin = 64;

uint32_t LastSweptWidth(uint32_t h) {
  if (h >= 700 && h <= 1100) return kMaxSide;
  return std::min<uint32_t>(kMaxSide, 1920u * 1080u / h + kClassAreaMargin);
}

void CheckSize(uint32_t w, uint32_t h) {
  // capture speed, call speed
  const bool sequences[3][2] = {{false, false}, {true, true}, {false, true}};
  for (const auto& seq : sequences) {
    gSession.fullWidth = static_cast<uint16_t>(w);
    gSession.fullHeight = static_cast<uint16_t>(h);
    ComputeWorkingSizes(w, h, &gSession.smallWidth, &gSession.smallHeight, &gSession.workWidth,
                        &gSession.workHeight, seq[0]);
    gSession.speedMode = seq[1];
    for (int32_t mode : {0, 1}) {
      const OutputForm f = DecideOutputForm(static_cast<uint32_t>(mode));
      const documented::Size doc =
          documented::PlanarOutputSize(w, h, seq[0], seq[1], static_cast<uint32_t>(mode));
      uint32_t rw = 0, rh = 0;
      Nv21BufferSize(mode, &rw, &rh);
      const documented::Size room = documented::Nv21Room(w, h, mode);
      const bool fits = Nv21ImageFitsRoom(mode);
      const bool docRefused = documented::Nv21Refused(w, h, seq[0], seq[1], mode);
      if (f.width != doc.w || f.height != doc.h || rw != room.w || rh != room.h ||
          fits == docRefused || fits != (Nv21Bytes(f.width, f.height) <= Nv21Bytes(rw, rh))) {
        ADD_FAILURE() << w << "x" << h << " capture speed " << seq[0] << " call speed "
                      << seq[1] << " outMode " << mode << ": planar " << f.width << "x"
                      << f.height << " (documented " << doc.w << "x" << doc.h << "), room "
                      << rw << "x" << rh << " (documented " << room.w << "x" << room.h
                      << "), fits " << fits << ", documented refusal " << docRefused;
        return;
      }
    }
  }
}

TEST_P(OutputSizeSweep, PlanarImageFitsTheNv21RoomUnlessRefused) {
  gSession = SessionState{};
  for (uint32_t h = GetParam().first; h <= GetParam().last; ++h) {
    const uint32_t lastWidth = LastSweptWidth(h);
    for (uint32_t w = 1; w <= lastWidth; ++w) {
      CheckSize(w, h);
      // The transposed size, unless the sweep covers it as it is.
      if (h > LastSweptWidth(w)) CheckSize(h, w);
      if (HasFailure()) return;
    }
  }
  gSession = SessionState{};
}

// Height bands of similar work, so that the sweep runs side by side.
const HeightBand kBands[] = {{1, 12},      {13, 30},      {31, 90},      {91, 400},
                             {401, 699},   {700, 799},    {800, 899},    {900, 999},
                             {1000, 1100}, {1101, 4000},  {4001, 65535}};

INSTANTIATE_TEST_SUITE_P(Heights, OutputSizeSweep, ::testing::ValuesIn(kBands));

// The refused sizes, counted once each: every image of its own working size
// with 1080 lines or more and an NV21 form above 1920 x 1080's, all refused
// in normal mode only.
TEST(OutputSize, RefusedNv21SizesAreTheOddOwnSizeImagesFrom1080Lines) {
  gSession = SessionState{};
  uint32_t count = 0;
  for (uint32_t h = 1080; h <= kMaxSide; ++h)
    for (uint32_t w = 1; static_cast<uint64_t>(w) * h < 1920u * 1080u; ++w) {
      SetSession(w, h, false);
      if (!Nv21ImageFitsRoom(1)) {
        ++count;
        EXPECT_TRUE(w % 2 == 1 || h % 2 == 1) << w << "x" << h;
      }
      gSession.speedMode = 1;
      EXPECT_TRUE(Nv21ImageFitsRoom(1)) << w << "x" << h << " speed mode at the call";
    }
  EXPECT_EQ(count, 10655u);
  const uint32_t examples[][2] = {{1918, 1081}, {1081, 1918}, {705, 2940}, {33, 62836}};
  for (const auto& e : examples) {
    SetSession(e[0], e[1], false);
    EXPECT_FALSE(Nv21ImageFitsRoom(1)) << e[0] << "x" << e[1];
    EXPECT_TRUE(Nv21ImageFitsRoom(0));
  }
  gSession = SessionState{};
}

}  // namespace
