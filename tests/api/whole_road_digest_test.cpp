// Known answers for the whole road: fixed synthetic captures go through
// preprocessing and generation, and the digest of every output is pinned
// here. Any CPU route, compiler or architecture that computes one other byte
// anywhere in the road fails, whatever the unit tests of the parts say.
//
// The captures are made with a fixed integer generator (no standard-library
// distributions, whose sequences differ between implementations) and the
// digest is FNV-1a 64 written out below. Covered: normal and speed mode,
// and speed mode turned on after a normal preprocessing; the disc and the
// three patterns; bright, middle and dark scenes; planar and NV21 entries;
// full-size output enlarged directly and through the half size (working
// size below half the input), the 1080-line output from the input resized
// directly and through the half size, and the working-size output; an image
// that is its own working size (1080 lines or more: normal mode composes at
// the full size, speed mode enlarges to the 1080-line size); a thin image of
// coinciding level diameters; and a flat map (the input copied or resized).
//
// When a change to the library is meant to change the output, the failure
// message prints the new digests in the form of the table.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/documented_sizes.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"

namespace {

uint64_t Fnv1a64(const uint8_t* p, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

// xorshift32: one fixed sequence on every platform.
class Xorshift32 {
 public:
  explicit Xorshift32(uint32_t seed) : s_(seed ? seed : 1u) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }

 private:
  uint32_t s_;
};

uint8_t Clamp8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

struct Scene {
  std::vector<uint8_t> ycc444;      // planar Y, Cb, Cr
  std::vector<uint16_t> disparity;  // mapW x mapH
};

// Gradients with a checker texture and noise, small bright blobs on the far
// side (point highlights, also at the analysis size), and a map of three
// depths: near on the left third, an inclined plane in the middle, far on
// the right, with a patch of invalid pixels for the hole filling.
Scene MakeScene(int w, int h, int mapW, int mapH, uint32_t seed) {
  Scene s;
  Xorshift32 rng(seed);
  const size_t n = static_cast<size_t>(w) * h;
  s.ycc444.resize(3 * n);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const int checker = ((x / 12 + y / 12) & 1) * 28;
      const uint32_t r = rng.Next();
      s.ycc444[i] = Clamp8(50 + (x * 80) / w + (y * 40) / h + checker + static_cast<int>(r % 24));
      s.ycc444[n + i] = Clamp8(104 + (x * 36) / w + static_cast<int>((r >> 8) % 12));
      s.ycc444[2 * n + i] = Clamp8(150 - (y * 40) / h + static_cast<int>((r >> 16) % 12));
    }
  }
  const int blob = w / 200 + 3;
  for (int k = 0; k < 10; ++k) {
    const int bx = w * 2 / 3 + static_cast<int>(rng.Next() % static_cast<uint32_t>(w / 3 - blob));
    const int by = static_cast<int>(rng.Next() % static_cast<uint32_t>(h - blob));
    for (int y = by; y < by + blob; ++y) {
      for (int x = bx; x < bx + blob; ++x) {
        const size_t i = static_cast<size_t>(y) * w + x;
        s.ycc444[i] = 255;
        s.ycc444[n + i] = 120;
        s.ycc444[2 * n + i] = 136;
      }
    }
  }
  s.disparity.resize(static_cast<size_t>(mapW) * mapH);
  for (int y = 0; y < mapH; ++y) {
    for (int x = 0; x < mapW; ++x) {
      uint16_t v;
      if (x < mapW / 3)
        v = 160;
      else if (x < 2 * mapW / 3)
        v = static_cast<uint16_t>(40 + (80 * y) / mapH);
      else
        v = 16;
      const bool hole = x >= mapW * 7 / 10 && x < mapW * 8 / 10 && y >= mapH / 5 && y < mapH * 3 / 10;
      s.disparity[static_cast<size_t>(y) * mapW + x] = hole ? 1023 : v;
    }
  }
  return s;
}

// A fine pixel pitch in the calibration record makes the map's distances
// spread widely and the blur diameters reach the top level.
constexpr float kPixelPitch = 0.0003f;

constexpr int kDisc = -1;
constexpr int kHeart = 0, kFiveStar = 1, kSixStar = 2;

// One generating call: its arguments and the pinned answer.
struct Generation {
  uint32_t strength;
  int32_t focusX, focusY;
  uint32_t outMode;
  int outWidth, outHeight;  // the image the call writes
  uint64_t digest;
};

enum Light { kBright, kMiddle, kDark };
enum Mode { kNormal, kSpeed, kNormalThenSpeed };  // the last: speed on after preprocessing
enum MapKind { kDepths, kFlat };

struct RoadCase {
  const char* name;
  int width, height, mapWidth, mapHeight;
  Mode mode;
  int pattern;  // kDisc or a pattern type
  Light light;
  bool nv21;    // NV21 entries, else planar
  Generation gen[2];
  MapKind map = kDepths;
};

void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

size_t OutputBytes(bool nv21, int w, int h) {
  const documented::Size s{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  return nv21 ? documented::Nv21Bytes(s) : 3 * static_cast<size_t>(s.w) * s.h;
}

// 1600 x 1200: 4:3, working size 1440 x 1080 (speed 960 x 720), analysis
// 480 x 360. 1200 x 1600 is its portrait. 1344 x 756: 16:9 class, speed
// working size 1280 x 720, between 721 and 1079 lines. 2888 x 2166: 4:3,
// half size 1444 x 1083, above both working sizes and the 1080-line size.
// 1918 x 1081 and 600 x 1100: their own working size (in normal mode only
// for the first). 70 x 3500: its own working size with a 360-line analysis
// size, so its level diameters 0, 1, 1, 3, 3 coincide in pairs (its map is
// of the full size, so that the lens blur reaches them). The focus points
// fall on the near
// third, the inclined middle or the far third of the map.
const RoadCase kCases[] = {
    {"NormalDiscBrightPlanar", 1600, 1200, 160, 120, kNormal, kDisc, kBright, false,
     {{220, 300, 600, 0, 1600, 1200, 0xfa04ef19d3ca3f61ull},
      {255, 1400, 300, 1, 1440, 1080, 0x376e02a42851f012ull}}},
    {"NormalHeartDarkNv21", 1600, 1200, 160, 120, kNormal, kHeart, kDark, true,
     {{200, 800, 200, 0, 1600, 1200, 0xe230b908bf6c8c89ull},
      {255, 200, 900, 1, 1440, 1080, 0x9d3c012ca849b94cull}}},
    {"SpeedDiscDarkPlanar", 1600, 1200, 200, 150, kSpeed, kDisc, kDark, false,
     {{255, 1300, 900, 0, 1600, 1200, 0x8c8ba31d2b2f7a63ull},
      {180, 800, 1000, 1, 1440, 1080, 0xbede07b372fb6c63ull}}},
    {"SpeedFiveStarBrightNv21", 1600, 1200, 160, 120, kSpeed, kFiveStar, kBright, true,
     {{255, 400, 400, 0, 1600, 1200, 0x134f25e9939fad83ull},
      {240, 1200, 700, 1, 1440, 1080, 0x37cbbef8e84dfe95ull}}},
    {"NormalSixStarBrightPlanarPortrait", 1200, 1600, 120, 160, kNormal, kSixStar, kBright, false,
     {{255, 1000, 1500, 0, 1200, 1600, 0xcd790abbfce43da0ull},
      {200, 200, 200, 1, 1080, 1440, 0x8cbce727e8962388ull}}},
    {"SpeedDiscDarkPlanarWide", 1344, 756, 192, 108, kSpeed, kDisc, kDark, false,
     {{255, 200, 378, 0, 1344, 756, 0x4a45bc426e7384cbull},
      {230, 1300, 40, 1, 1280, 720, 0x4f0fd888454e126bull}}},
    {"NormalDiscMiddlePlanarHalfSize", 2888, 2166, 160, 120, kNormal, kDisc, kMiddle, false,
     {{255, 500, 500, 0, 2888, 2166, 0xb6b8afa50c968e57ull},
      {200, 2500, 1500, 1, 1440, 1080, 0x30bd382458b7bbe9ull}}},
    {"SpeedHeartBrightNv21HalfSize", 2888, 2166, 160, 120, kSpeed, kHeart, kBright, true,
     {{255, 2500, 300, 0, 2888, 2166, 0x5d15be5d34d2fc03ull},
      {220, 400, 1800, 1, 1440, 1080, 0xc3620a9b00cb0cd2ull}}},
    {"NormalThenSpeedDiscMiddlePlanar", 1600, 1200, 160, 120, kNormalThenSpeed, kDisc, kMiddle, false,
     {{255, 300, 600, 0, 1600, 1200, 0x5d47c41aefb09189ull},
      {255, 1400, 300, 1, 1440, 1080, 0x99e78dfee6f97581ull}}},
    {"NormalStarOwnSizePlanar", 1918, 1081, 192, 108, kNormal, kFiveStar, kMiddle, false,
     {{255, 300, 540, 0, 1918, 1081, 0x7901e7fd1b25aa5bull},
      {160, 1700, 900, 1, 1918, 1081, 0x21d1daeaac1f7e14ull}}},
    {"SpeedDiscOwnSizeNv21", 600, 1100, 60, 110, kSpeed, kDisc, kDark, true,
     {{255, 100, 500, 0, 600, 1100, 0x2570dab81d6f7bcaull},
      {255, 500, 1000, 1, 1920, 1080, 0x4c98f651bc9e8ebbull}}},
    {"NormalDiscThinPlanar", 70, 3500, 70, 3500, kNormal, kDisc, kBright, false,
     {{255, 10, 200, 0, 70, 3500, 0xc94b431fd0f3f5bfull},
      {255, 60, 3400, 1, 70, 3500, 0xf9a041493edbad3eull}}},
    {"SpeedDiscThinNv21", 70, 3500, 70, 3500, kSpeed, kDisc, kMiddle, true,
     {{255, 10, 200, 0, 70, 3500, 0x3987fefc3dd9bd6bull},
      {255, 60, 3000, 1, 1920, 1080, 0x3610770a93e3c674ull}}},
    {"NormalFlatMapPlanar", 1600, 1200, 160, 120, kNormal, kDisc, kBright, false,
     {{255, 300, 600, 0, 1600, 1200, 0x5180f3592ca805e9ull},
      {255, 300, 600, 1, 1440, 1080, 0x0671ded07cbfe78bull}}, kFlat},
    {"SpeedFlatMapNv21", 1600, 1200, 160, 120, kSpeed, kDisc, kBright, true,
     {{255, 300, 600, 0, 1600, 1200, 0x555b1d6c22b99b3cull},
      {255, 300, 600, 1, 1440, 1080, 0x1f1973cc8a587ff1ull}}, kFlat},
};

class WholeRoadDigest : public ::testing::TestWithParam<RoadCase> {};

TEST_P(WholeRoadDigest, OutputBytesArePinned) {
  const RoadCase& c = GetParam();
  const Scene scene = MakeScene(c.width, c.height, c.mapWidth, c.mapHeight,
                                static_cast<uint32_t>(c.width * 7 + c.height));
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1(1.0f, 3.5f, kPixelPitch);
  ASSERT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), c.width, c.height, nullptr, 0),
            DMFOQ_OK);
  if (c.mode == kSpeed) {
    ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  }
  if (c.pattern != kDisc) {
    ASSERT_EQ(dmFoq_PatternType_Set(static_cast<uint32_t>(c.pattern)), DMFOQ_OK);
  }
  // Dark: brightness value about -4.7 (highlight spreading); middle: about
  // 1.9; bright: about +6.
  const uint32_t exposure = c.light == kDark     ? dmFoq_ExposureInfo_Set(2.0f, 0.1f, 3200)
                            : c.light == kMiddle ? dmFoq_ExposureInfo_Set(2.0f, 1.0f / 30, 100)
                                                 : dmFoq_ExposureInfo_Set(2.0f, 0.002f, 100);
  ASSERT_EQ(exposure, DMFOQ_OK);
  std::vector<uint16_t> disparity = scene.disparity;
  if (c.map == kFlat) disparity.assign(disparity.size(), 64);
  std::vector<uint8_t> image;
  if (c.nv21) {
    image = testcapture::ToNv21(scene.ycc444, c.width, c.height);
    ASSERT_EQ(dmFoq_ReFocusPreProcess(image.data(), disparity.data(), c.mapWidth, c.mapHeight),
              DMFOQ_OK);
  } else {
    image = scene.ycc444;  // borrowed by the session until the last generation
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), disparity.data(), c.mapWidth,
                                               c.mapHeight),
              DMFOQ_OK);
  }

  if (c.mode == kNormalThenSpeed) {
    ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  }
  std::string table;
  bool allMatch = true;
  for (const Generation& g : c.gen) {
    SCOPED_TRACE(::testing::Message() << "outMode " << g.outMode);
    // The documented room and a guard behind it: the call writes exactly the
    // pinned size.
    const size_t bytes = OutputBytes(c.nv21, g.outWidth, g.outHeight);
    constexpr size_t kGuard = 4096;
    std::vector<uint8_t> out(bytes + kGuard, 0xA5);
    const uint32_t status =
        c.nv21 ? dmFoq_ReFocusGen(out.data(), g.strength, g.focusX, g.focusY, static_cast<int32_t>(g.outMode))
               : dmFoq_ReFocusGenYCC444Sep(out.data(), g.strength, g.focusX, g.focusY, g.outMode);
    ASSERT_EQ(status, DMFOQ_OK);
    size_t guardTouched = 0;
    for (size_t i = bytes; i < out.size(); ++i) guardTouched += out[i] != 0xA5;
    EXPECT_EQ(guardTouched, 0u) << "bytes written past " << g.outWidth << "x" << g.outHeight;
    const uint64_t digest = Fnv1a64(out.data(), bytes);
    EXPECT_EQ(digest, g.digest) << std::hex << "got 0x" << digest;
    allMatch = allMatch && digest == g.digest;
    char line[160];
    std::snprintf(line, sizeof line, "{%u, %d, %d, %u, %d, %d, 0x%016" PRIx64 "ull}", g.strength, g.focusX,
                  g.focusY, g.outMode, g.outWidth, g.outHeight, digest);
    table += table.empty() ? line : std::string(", ") + line;
  }
  if (!allMatch) ADD_FAILURE() << c.name << ": {" << table << "}";
  EXPECT_EQ(dmFoq_Close(), DMFOQ_OK);
}

INSTANTIATE_TEST_SUITE_P(Roads, WholeRoadDigest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

}  // namespace
