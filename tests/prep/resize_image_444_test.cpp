// Whole-image resize on three threads: direction choice and plane offsets.
#include "prep/resize_image_444.h"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <vector>

#include "prep/joining_thread.h"
#include "resample/resample.h"
#include "worker_allocation_failure.h"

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

// A plane worker whose scratch allocation fails must not let the call
// return as if every plane were written: the failure reaches the caller.
// Allocations fail on the workers only, so the caller's own plane (Cr)
// still comes out right, which shows where the failure came from.
TEST(ResizeImage444Threaded, WorkerAllocationFailureReachesCaller) {
  using testalloc::ScopedWorkerAllocationFailure;
  if (!testalloc::WorkerAllocationFailureAvailable()) GTEST_SKIP() << "operator new not replaceable";
  {
    // The seam itself: a worker's allocation fails, the caller's does not.
    ScopedWorkerAllocationFailure fail;
    std::vector<int> onCaller(64);
    JoiningThread t([] { std::vector<int> v(64); });
    EXPECT_THROW(t.Join(), std::bad_alloc);
  }
  const Case cases[] = {
      {7, 5, 8, 6, true},         // generic enlargement
      {64, 36, 128, 72, true},    // by 2 up
      {50, 40, 70, 30, false},    // mixed, generic
      {192, 108, 96, 54, false},  // by 2 down
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    const size_t sn = static_cast<size_t>(c.srcW) * c.srcH, dn = static_cast<size_t>(c.dstW) * c.dstH;
    std::vector<uint8_t> src(3 * sn), dst(3 * dn, 0x5A), expectCr(dn);
    for (auto& v : src) v = static_cast<uint8_t>(rng());
    if (c.enlarge) UpscalePlaneU8(expectCr.data(), src.data() + 2 * sn, c.srcW, c.srcH, c.dstW, c.dstH);
    else DownscalePlaneU8(expectCr.data(), src.data() + 2 * sn, c.srcW, c.srcH, c.dstW, c.dstH);
    {
      ScopedWorkerAllocationFailure fail;
      EXPECT_THROW(ResizeImage444Threaded(dst.data(), src.data(), c.dstW, c.dstH, c.srcW, c.srcH),
                   std::bad_alloc)
          << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
    }
    EXPECT_EQ(std::vector<uint8_t>(dst.begin() + 2 * dn, dst.end()), expectCr)
        << c.srcW << "x" << c.srcH << " -> " << c.dstW << "x" << c.dstH;
  }
}

}  // namespace
}  // namespace dmfoq
