// Generation on the whole road: dmFoq_Init, one preprocessing, generating calls.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "api/session_state.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"

using testcapture::Capture;

namespace {

struct Region {
  int x0, x1;  // columns, half open
};

// Pixels of region r in rows [margin, h - margin) equal to the input's luma.
int EqualLuma(const std::vector<uint8_t>& out, const Capture& c, Region r, int margin) {
  int equal = 0;
  for (int y = margin; y < c.height - margin; ++y)
    for (int x = r.x0; x < r.x1; ++x) equal += out[y * c.width + x] == c.ycc444[y * c.width + x];
  return equal;
}
int Area(const Capture& c, Region r, int margin) { return (c.height - 2 * margin) * (r.x1 - r.x0); }

class GenerateRoad : public ::testing::Test {
 protected:
  void TearDown() override {
    dmFoq_Close();
    dmfoq::gSession = dmfoq::SessionState{};
  }
  void Open(const Capture& c, bool speed) {
    const std::vector<uint8_t> record = testcapture::PlainRecordV1();
    ASSERT_EQ(dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), c.width, c.height,
                         nullptr, 0),
              DMFOQ_OK);
    if (speed) dmFoq_SpeedMode_Set(1);
    image_ = c.ycc444;
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image_.data(), c.disparity.data(), c.mapWidth,
                                               c.mapHeight),
              DMFOQ_OK);
    ASSERT_NE(dmfoq::gSession.maxDistance, dmfoq::gSession.minDistance);
  }
  std::vector<uint8_t> image_;
};

// Working size equal to the input: the composed image itself comes back.
// Near plane: the left third of the image; far plane: the rest.
TEST_F(GenerateRoad, FocusPicksThePlaneThatStaysSharp) {
  const Capture c = testcapture::MakeTwoPlaneCapture(640, 480, 320, 240, 3);
  Open(c, false);
  const Region nearPlane{16, c.width / 3 - 40}, farPlane{c.width / 3 + 40, c.width - 16};
  const int margin = 16;
  std::vector<uint8_t> nearFocus(3 * c.width * c.height), farFocus(nearFocus.size());
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(nearFocus.data(), 255, c.width / 6, c.height / 2, 1), DMFOQ_OK);
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(farFocus.data(), 255, c.width * 2 / 3, c.height / 2, 1), DMFOQ_OK);
  EXPECT_EQ(EqualLuma(nearFocus, c, nearPlane, margin), Area(c, nearPlane, margin));
  EXPECT_LT(EqualLuma(nearFocus, c, farPlane, margin), Area(c, farPlane, margin) / 4);
  EXPECT_EQ(EqualLuma(farFocus, c, farPlane, margin), Area(c, farPlane, margin));
  EXPECT_LT(EqualLuma(farFocus, c, nearPlane, margin), Area(c, nearPlane, margin) / 4);

  // The NV21 entry gives the same luma.
  std::vector<uint8_t> nv(c.width * c.height * 3 / 2);
  ASSERT_EQ(dmFoq_ReFocusGen(nv.data(), 255, c.width / 6, c.height / 2, 1), DMFOQ_OK);
  EXPECT_TRUE(std::equal(nv.begin(), nv.begin() + c.width * c.height, nearFocus.begin()));
}

// Full-size output in speed mode: the result is enlarged from 960 x 720 and
// the sharp input is laid over the in-focus plane.
TEST_F(GenerateRoad, FullSizeOutputKeepsTheInFocusPlaneExact) {
  const Capture c = testcapture::MakeTwoPlaneCapture(1280, 960, 480, 360, 4);
  Open(c, true);
  ASSERT_EQ(dmfoq::gSession.workWidth, 960);
  const Region nearPlane{24, c.width / 3 - 60}, farPlane{c.width / 3 + 60, c.width - 24};
  const int margin = 24;
  std::vector<uint8_t> out(3 * c.width * c.height);
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 200, c.width / 6, c.height / 2, 0), DMFOQ_OK);
  EXPECT_EQ(EqualLuma(out, c, nearPlane, margin), Area(c, nearPlane, margin));
  EXPECT_LT(EqualLuma(out, c, farPlane, margin), Area(c, farPlane, margin) / 4);
  std::vector<uint8_t> nv(c.width * c.height * 3 / 2);
  ASSERT_EQ(dmFoq_ReFocusGen(nv.data(), 200, c.width / 6, c.height / 2, 0), DMFOQ_OK);
  EXPECT_TRUE(std::equal(nv.begin(), nv.begin() + c.width * c.height, out.begin()));
}

}  // namespace
