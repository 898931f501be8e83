// One real-size capture through the exported NV21 entry: a 4000 x 3000 image
// with a 480 x 360 map of two depth planes (near left third).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "preprocess_test_session.h"
#include "render/level_storage.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

class PreprocessFullSize : public PreprocessSession {};

TEST_F(PreprocessFullSize, FourByThreeNV21TwoPlanes) {
  constexpr int W = 4000, H = 3000, WW = 1440, WH = 1080;
  Open(W, H);
  testcapture::Capture c = testcapture::MakeTwoPlaneCapture(W, H, 480, 360, 1, 96, 48);
  const std::vector<uint8_t> nv21 = testcapture::ToNv21(c.ycc444, W, H);
  c.ycc444.clear();
  c.ycc444.shrink_to_fit();
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), c.disparity.data(), 480, 360), DMFOQ_OK);

  const SessionState& s = gSession;
  EXPECT_EQ(s.workWidth, WW);
  EXPECT_EQ(s.workHeight, WH);
  EXPECT_EQ(s.smallWidth, 480);
  EXPECT_EQ(s.smallHeight, 360);
  EXPECT_FLOAT_EQ(s.PixelScale, 4208 * 0.00112f / 480);

  // Distances: disparity 96 (n = 12) is 297, 48 (n = 6) is 594. The map is
  // enlarged by 3: map column 159 | 160 becomes working columns 478 | 481,
  // with the two interpolated columns 479 and 480 between them.
  EXPECT_EQ(s.minDistance, 297);
  EXPECT_EQ(s.maxDistance, 594);
  ASSERT_EQ(s.distanceMap.size(), static_cast<size_t>(WW) * WH);
  for (int y = 0; y < WH; ++y)
    for (int x = 0; x < WW; ++x) {
      const uint16_t d = s.distanceMap[static_cast<size_t>(y) * WW + x];
      if (x <= 478) ASSERT_EQ(d, 297) << x << "," << y;
      else if (x >= 481) ASSERT_EQ(d, 594) << x << "," << y;
      else ASSERT_TRUE(d > 297 && d < 594) << x << "," << y;
    }

  // Edge mask: the Sobel step across columns 479 and 480 (disparities 96,
  // 96, 80, 64, 48, 48 around it: |Gx| = 128 there, 64 beside them).
  ASSERT_EQ(s.depthEdgeMask.size(), static_cast<size_t>(WW) * WH);
  for (int y = 0; y < WH; ++y)
    for (int x = 0; x < WW; ++x) {
      const bool edge = (x == 479 || x == 480) && y > 0 && y < WH - 1;
      ASSERT_EQ(s.depthEdgeMask[static_cast<size_t>(y) * WW + x], edge ? 255 : 0) << x << "," << y;
    }

  // Half route: 1440 < 2000 and 1080 < 1500.
  EXPECT_EQ(s.halfImageValid, 1);
  ASSERT_EQ(s.halfImage.size(), 3u * 2000 * 1500);
  // Level 0 is the working image: the copy shrunk through the half image.
  ASSERT_NE(LevelPyramid.plain.y[0], nullptr);
  const size_t fullN = static_cast<size_t>(W) * H, halfN = 2000 * 1500, workN = WW * WH;
  for (int p : {0, 2}) {
    std::vector<uint8_t> half(halfN), work(workN);
    DownscalePlaneU8(half.data(), s.inputImage + p * fullN, W, H, 2000, 1500);
    DownscalePlaneU8(work.data(), half.data(), 2000, 1500, WW, WH);
    EXPECT_TRUE(std::equal(half.begin(), half.end(), s.halfImage.begin() + p * halfN)) << p;
    EXPECT_TRUE(std::equal(work.begin(), work.end(), LevelPyramid.plain.y[0] + p * workN)) << p;
  }
  EXPECT_EQ(gSession.inputOwned, 1);
}

}  // namespace
}  // namespace dmfoq
