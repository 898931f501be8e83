// Argument checks of both preprocessing entries: nothing changes on 4097;
// 4104 keeps the new input reference and pixel scale.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dmFoq.h"
#include "preprocess_test_session.h"

namespace dmfoq {
namespace {

class PreprocessArguments : public PreprocessSession {};

struct BadCase {
  const char* name;
  bool nullImage, nullMap;
  int32_t mapW, mapH;
};

const BadCase kBad[] = {
    {"map width 0", false, false, 0, 36},      {"map height negative", false, false, 48, -1},
    {"map width INT_MIN", false, false, INT32_MIN, 36},
    {"map width above 16 bits", false, false, 65536, 36},
    {"map height above 16 bits", false, false, 48, 70000},
    {"null image", true, false, 48, 36},       {"null map", false, true, 48, 36},
};

TEST_F(PreprocessArguments, RejectedWithNothingChanged) {
  Open(64, 48);
  std::vector<uint8_t> previous(3 * 64 * 48, 1), image(3 * 64 * 48, 2);
  std::vector<uint16_t> map(48 * 36, 100);
  gSession.inputImage = previous.data();
  gSession.PixelScale = 0.25f;
  gSession.workWidth = 7;
  for (const BadCase& c : kBad) {
    uint8_t* img = c.nullImage ? nullptr : image.data();
    const uint16_t* m = c.nullMap ? nullptr : map.data();
    EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(img, m, c.mapW, c.mapH), DMFOQ_ERR_BAD_SIZE)
        << "planar, " << c.name;
    EXPECT_EQ(dmFoq_ReFocusPreProcess(img, m, c.mapW, c.mapH), DMFOQ_ERR_BAD_SIZE)
        << "NV21, " << c.name;
    EXPECT_EQ(gSession.inputImage, previous.data()) << c.name;
    EXPECT_EQ(gSession.inputOwned, 0) << c.name;
    EXPECT_EQ(gSession.PixelScale, 0.25f) << c.name;
    EXPECT_EQ(gSession.workWidth, 7) << c.name;
  }
  gSession.inputImage = nullptr;
}

// Where size_t has 32 bits (armhf) the input copy of a large capture, 3 bytes
// a pixel, or the map copy with its hole lists, 6 bytes a map pixel, does not
// fit the address space: both entries refuse before allocating or reading.
// 65535 x 21846 is the size whose 3 w h wraps to 65534 in 32 bits, and whose
// 6 w h wraps to 131068, so a check made in size_t would let it through. On a
// 64-bit target every case fits and the test has nothing to show.
TEST_F(PreprocessArguments, CopiesBeyondTheAddressSpaceAreBadSize) {
  struct Case {
    uint16_t w, h;          // capture
    int32_t mapW, mapH;     // map
    uint32_t bytesPerPixel;  // of the copy that does not fit
  };
  const Case kCases[] = {{65535, 21846, 4, 3, 3}, {46341, 46341, 4, 3, 3},
                         {65535, 65535, 4, 3, 3}, {64, 48, 65535, 21846, 6},
                         {64, 48, 65535, 65535, 6}};
  std::vector<uint8_t> image(3 * 64 * 48, 0);
  std::vector<uint16_t> map(64 * 48, 100);
  int tried = 0;
  for (const Case& c : kCases) {
    const bool mapCase = c.bytesPerPixel == 6;
    const uint64_t pixels = mapCase ? uint64_t(c.mapW) * uint64_t(c.mapH) : uint64_t(c.w) * c.h;
    if (c.bytesPerPixel * pixels <= static_cast<uint64_t>(PTRDIFF_MAX)) continue;
    ++tried;
    Reset();
    Open(c.w, c.h);
    EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), c.mapW, c.mapH),
              DMFOQ_ERR_BAD_SIZE)
        << "planar " << c.w << "x" << c.h << ", map " << c.mapW << "x" << c.mapH;
    EXPECT_EQ(dmFoq_ReFocusPreProcess(image.data(), map.data(), c.mapW, c.mapH),
              DMFOQ_ERR_BAD_SIZE)
        << "NV21 " << c.w << "x" << c.h << ", map " << c.mapW << "x" << c.mapH;
    EXPECT_EQ(gSession.inputImage, nullptr);
    EXPECT_EQ(gSession.workWidth, 0);
  }
  if (tried == 0) GTEST_SKIP() << "every copy fits this target's address space";
}

// Before a session is opened the full size is 0: nothing to work at.
TEST_F(PreprocessArguments, BeforeInitIsBadSize) {
  std::vector<uint8_t> image(12, 0);
  std::vector<uint16_t> map(48 * 36, 100);
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), 48, 36), DMFOQ_ERR_BAD_SIZE);
  EXPECT_EQ(dmFoq_ReFocusPreProcess(image.data(), map.data(), 48, 36), DMFOQ_ERR_BAD_SIZE);
  EXPECT_EQ(gSession.inputImage, nullptr);
  EXPECT_EQ(gSession.workWidth, 0);
  gSession.fullWidth = 64;  // one side alone is not enough
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), 48, 36), DMFOQ_ERR_BAD_SIZE);
}

// A 4:3 image needs a map of height (mapWidth / 4) * 3.
TEST_F(PreprocessArguments, MapNotFourByThree) {
  Open(400, 300);
  ASSERT_EQ(gSession.isFourByThree, 1);
  std::vector<uint8_t> image(3 * 400 * 300, 0);
  std::vector<uint16_t> map(480 * 368, 100);
  gSession.workWidth = 7;
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), 480, 368),
            DMFOQ_ERR_MAP_NOT_4_3);
  EXPECT_EQ(gSession.inputImage, image.data());
  EXPECT_EQ(gSession.inputOwned, 0);
  EXPECT_FLOAT_EQ(gSession.PixelScale, 4208 * 0.00112f / 480);
  // An earlier capture's sizes are forgotten, so generation finds no
  // rendered capture instead of writing at the earlier size.
  EXPECT_EQ(gSession.workWidth, 0);

  // The NV21 entry keeps its copy as the input reference too.
  std::vector<uint8_t> nv21(400 * 300 * 3 / 2, 0);
  EXPECT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), map.data(), 482, 368), DMFOQ_ERR_MAP_NOT_4_3);
  EXPECT_NE(gSession.inputImage, nullptr);
  EXPECT_NE(gSession.inputImage, image.data());
  EXPECT_EQ(gSession.inputOwned, 1);
  EXPECT_FLOAT_EQ(gSession.PixelScale, 4208 * 0.00112f / 482);
  // 482 / 4 = 120 (rounded down): only 360 passes.
  EXPECT_EQ(dmFoq_ReFocusPreProcess(nv21.data(), map.data(), 482, 361), DMFOQ_ERR_MAP_NOT_4_3);
}

}  // namespace
}  // namespace dmfoq
