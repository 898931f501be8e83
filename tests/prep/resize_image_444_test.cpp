// Whole-image resize on three threads: direction choice and plane offsets.
#include "prep/resize_image_444.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "resample/resample.h"

namespace dmfoq {
namespace {

struct Case {
  int srcW, srcH, dstW, dstH;
  bool enlarge;
};

TEST(ResizeImage444Threaded, EachPlaneThroughItsResizer) {
  const Case cases[] = {
      {64, 36, 192, 108, true},    // by 3 up
      {192, 108, 64, 36, false},   // by 3 down
      {192, 108, 192, 108, false}, // equal: reduction path (a copy)
      {50, 40, 70, 30, false},     // mixed
      {7, 5, 8, 6, true},          // 8/7, 6/5
      {1, 1, 3, 2, true},
  };
  std::mt19937 rng(5);
  for (const Case& c : cases) {
    const size_t sn = static_cast<size_t>(c.srcW) * c.srcH, dn = static_cast<size_t>(c.dstW) * c.dstH;
    std::vector<uint8_t> src(3 * sn), dst(3 * dn, 0x5A);
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    ResizeImage444Threaded(dst.data(), src.data(), c.dstW, c.dstH, c.srcW, c.srcH);
    for (int p = 0; p < 3; ++p) {
      std::vector<uint8_t> expect(dn);
      if (c.enlarge) UpscalePlaneU8(expect.data(), src.data() + p * sn, c.srcW, c.srcH, c.dstW, c.dstH);
      else DownscalePlaneU8(expect.data(), src.data() + p * sn, c.srcW, c.srcH, c.dstW, c.dstH);
      EXPECT_EQ(std::vector<uint8_t>(dst.begin() + p * dn, dst.begin() + (p + 1) * dn), expect)
          << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH << " plane " << p;
    }
  }
}

}  // namespace
}  // namespace dmfoq
