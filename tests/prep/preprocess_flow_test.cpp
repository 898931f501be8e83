// Preprocessing end to end on small captures: flat and non-flat maps, the
// f-number rule, input ownership, degenerate calibrations, mask reuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "api/capture_parameters.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "platform/image_kit.h"
#include "preprocess_test_session.h"
#include "prep/disparity_distance.h"
#include "render/level_storage.h"
#include "render/scaled_gaussians.h"

namespace dmfoq {
namespace {

class PreprocessFlow : public PreprocessSession {
 protected:
  // 4:3 capture with a 48 x 36 two-plane map (near left third).
  static testcapture::Capture Capture(int w, int h) {
    return testcapture::MakeTwoPlaneCapture(w, h, 48, 36, 3, 96, 48);
  }
  // Distance of disparity d for the test module and a 48-pixel-wide map.
  static uint16_t Distance(uint16_t d) {
    uint16_t t[1024];
    BuildDistanceTable(t, 48, 4208, 3.5f, 0.00112f, 100.0f);
    return t[d];
  }
  static uint32_t Planar(testcapture::Capture& c) {
    return dmFoq_ReFocusPreProcessYCC444Sep(c.ycc444.data(), c.disparity.data(), c.mapWidth,
                                            c.mapHeight);
  }
};

TEST_F(PreprocessFlow, ConstantMapRendersNoLevelsAndKeepsUserFNumber) {
  Open(320, 240);
  testcapture::Capture c = Capture(320, 240);
  std::fill(c.disparity.begin(), c.disparity.end(), 64);
  ASSERT_EQ(dmFoq_VirtualCamPara_Set(4.0f), DMFOQ_OK);
  ASSERT_EQ(Planar(c), DMFOQ_OK);
  EXPECT_EQ(gSession.maxDistance, Distance(64));
  EXPECT_EQ(gSession.minDistance, Distance(64));
  EXPECT_NE(LevelPyramid.plain.y[0], nullptr);  // the sharp working image
  EXPECT_EQ(ScaledKernels.levelCount, 0u);      // the rendering step was skipped
  EXPECT_EQ(gSession.apertureSetByUser, 1);
  EXPECT_EQ(gSession.VirtualAperture, 4.0f);
}

TEST_F(PreprocessFlow, TwoPlanesRenderAndChooseFNumber) {
  Open(320, 240);
  testcapture::Capture c = Capture(320, 240);
  ASSERT_EQ(dmFoq_VirtualCamPara_Set(4.0f), DMFOQ_OK);
  ASSERT_EQ(Planar(c), DMFOQ_OK);
  EXPECT_EQ(gSession.workWidth, 320);  // below the working area
  EXPECT_EQ(gSession.smallWidth, 320);
  EXPECT_EQ(gSession.minDistance, Distance(96));
  EXPECT_EQ(gSession.maxDistance, Distance(48));
  EXPECT_EQ(ScaledKernels.levelCount, 4u);
  // The caller's f-number applied to this capture only.
  EXPECT_EQ(gSession.apertureSetByUser, 0);
  EXPECT_EQ(gSession.VirtualAperture, 4.0f);
  ASSERT_EQ(Planar(c), DMFOQ_OK);
  EXPECT_EQ(gSession.VirtualAperture, ChooseVirtualAperture(Distance(96)));
  EXPECT_NE(gSession.VirtualAperture, 4.0f);
}

TEST_F(PreprocessFlow, DegenerateCalibrationGivesFarFlatMap) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float baseline, focal, pitch;
  };
  for (const Case& k : {Case{"baseline 0", 0.0f, 3.5f, 0.00112f},
                        Case{"baseline NaN", nan, 3.5f, 0.00112f},
                        Case{"focal 0", 100.0f, 0.0f, 0.00112f},
                        Case{"pitch 0", 100.0f, 3.5f, 0.0f}}) {
    Reset();
    Open(320, 240);
    gSession.StereoBaselineScaled = k.baseline;
    gSession.focalLength = k.focal;
    gSession.pixelPitch = k.pitch;
    testcapture::Capture c = Capture(320, 240);
    ASSERT_EQ(Planar(c), DMFOQ_OK) << k.name;
    EXPECT_EQ(gSession.maxDistance, 1023) << k.name;
    EXPECT_EQ(gSession.minDistance, 1023) << k.name;
    EXPECT_EQ(ScaledKernels.levelCount, 0u) << k.name;
  }
}

TEST_F(PreprocessFlow, NV21CopyIsReplacedAndReleased) {
  Open(320, 240);
  testcapture::Capture a = Capture(320, 240);
  testcapture::Capture b = testcapture::MakeTwoPlaneCapture(320, 240, 48, 36, 9, 96, 48);
  const std::vector<uint8_t> nvA = testcapture::ToNv21(a.ycc444, 320, 240);
  const std::vector<uint8_t> nvB = testcapture::ToNv21(b.ycc444, 320, 240);
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nvA.data(), a.disparity.data(), 48, 36), DMFOQ_OK);
  EXPECT_EQ(gSession.inputOwned, 1);
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nvB.data(), b.disparity.data(), 48, 36), DMFOQ_OK);
  EXPECT_EQ(gSession.inputOwned, 1);
  // The copy is B's image: luma as it was, chroma of each 2 x 2 block's
  // top-left sample, Cb and Cr in their own planes.
  const size_t n = 320 * 240;
  ASSERT_NE(gSession.inputImage, nullptr);
  EXPECT_EQ(std::memcmp(gSession.inputImage, b.ycc444.data(), n), 0);
  for (int y = 0; y < 240; y += 37)
    for (int x = 0; x < 320; ++x) {
      const size_t i = static_cast<size_t>(y) * 320 + x;
      const size_t tl = static_cast<size_t>(y & ~1) * 320 + (x & ~1);
      ASSERT_EQ(gSession.inputImage[n + i], b.ycc444[n + tl]) << "Cb " << x << "," << y;
      ASSERT_EQ(gSession.inputImage[2 * n + i], b.ycc444[2 * n + tl]) << "Cr " << x << "," << y;
    }
  // A planar call releases the copy (the leak checker sees it otherwise).
  ASSERT_EQ(Planar(a), DMFOQ_OK);
  EXPECT_EQ(gSession.inputImage, a.ycc444.data());
  EXPECT_EQ(gSession.inputOwned, 0);
}

// The copy of an NV21 capture is converted into again only at the same size:
// a session whose size changed under a live copy gets a new one of the new
// size (AddressSanitizer sees a write past the old one otherwise).
TEST_F(PreprocessFlow, NV21CopyIsReusedOnlyAtItsSize) {
  Open(160, 120);
  testcapture::Capture a = Capture(160, 120);
  const std::vector<uint8_t> nvA = testcapture::ToNv21(a.ycc444, 160, 120);
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nvA.data(), a.disparity.data(), 48, 36), DMFOQ_OK);
  const uint8_t* first = gSession.inputImage;
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nvA.data(), a.disparity.data(), 48, 36), DMFOQ_OK);
  EXPECT_EQ(gSession.inputImage, first);
  EXPECT_EQ(gSession.inputOwned, 1);

  Open(320, 240);  // the live copy is 160 x 120
  testcapture::Capture b = Capture(320, 240);
  const std::vector<uint8_t> nvB = testcapture::ToNv21(b.ycc444, 320, 240);
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nvB.data(), b.disparity.data(), 48, 36), DMFOQ_OK);
  const size_t n = 320 * 240;
  EXPECT_EQ(std::memcmp(gSession.inputImage, b.ycc444.data(), n), 0);
  EXPECT_EQ(gSession.inputImage[3 * n - 1], b.ycc444[2 * n + 238 * 320 + 318]);
}

// An odd-sized NV21 image is read exactly up to its documented size:
// w*h + 2*ceil(w/2)*ceil(h/2) bytes, the end of the buffer.
TEST_F(PreprocessFlow, OddNV21ReadsItsDocumentedSize) {
  Open(161, 121);
  testcapture::Capture c = testcapture::MakeTwoPlaneCapture(161, 121, 40, 30, 4, 96, 48);
  const std::vector<uint8_t> nv = testcapture::ToNv21(c.ycc444, 161, 121);
  ASSERT_EQ(nv.size(), 161u * 121 + 2u * 81 * 61);
  ASSERT_EQ(dmFoq_ReFocusPreProcess(nv.data(), c.disparity.data(), 40, 30), DMFOQ_OK);
  std::vector<uint8_t> expect(3 * 161 * 121);
  const size_t n = 161 * 121;
  fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(nv.data(), nv.data() + n, 161, 121, 0, 0,
                                                 expect.data(), expect.data() + 2 * n,
                                                 expect.data() + n, 0, 0, 0);
  EXPECT_EQ(std::memcmp(gSession.inputImage, expect.data(), expect.size()), 0);
}

// The mask buffer of a larger capture is reused for a smaller one; its new
// outer ring must not keep the old edges.
TEST_F(PreprocessFlow, EdgeMaskRingIsZeroAfterSizeChange) {
  Open(320, 240);
  testcapture::Capture c = Capture(320, 240);
  for (size_t i = 0; i < c.disparity.size(); ++i) c.disparity[i] = (i * 7919) % 3 ? 40 : 900;
  ASSERT_EQ(Planar(c), DMFOQ_OK);
  Open(200, 150);
  testcapture::Capture d = Capture(200, 150);
  for (size_t i = 0; i < d.disparity.size(); ++i) d.disparity[i] = (i * 104729) % 5 ? 80 : 700;
  ASSERT_EQ(Planar(d), DMFOQ_OK);
  ASSERT_EQ(gSession.workWidth, 200);
  ASSERT_EQ(gSession.depthEdgeMask.size(), 200u * 150);
  const uint8_t* m = gSession.depthEdgeMask.data();
  size_t edges = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool ring = x == 0 || y == 0 || x == 199 || y == 149;
      if (ring) {
        ASSERT_EQ(m[y * 200 + x], 0) << x << "," << y;
      }
      edges += m[y * 200 + x] != 0;
    }
  EXPECT_GT(edges, 1000u);
}

}  // namespace
}  // namespace dmfoq
