// The whole road gives the same bytes whatever the OpenMP team size, and
// twice in one process.
#include <omp.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/synthetic_capture.h"
#include "dmFoq.h"

namespace {

// Large enough that the working size (1440 x 1080) is below the full size,
// so the full-size route with its enlargement and compositing runs too.
constexpr int kW = 1600, kH = 1200, kMapW = 160, kMapH = 120;

struct Road {
  bool speed;
  int pattern;  // -1 for the disc
  bool dark;
};

std::vector<uint8_t> RunRoad(const Road& road, const testcapture::Capture& c) {
  const std::vector<uint8_t> calib = testcapture::PlainRecordV1();
  std::vector<uint8_t> image = c.ycc444;
  EXPECT_EQ(dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), kW, kH, nullptr, 0), DMFOQ_OK);
  if (road.speed) dmFoq_SpeedMode_Set(1);
  if (road.pattern >= 0) dmFoq_PatternType_Set(static_cast<uint32_t>(road.pattern));
  EXPECT_EQ(road.dark ? dmFoq_ExposureInfo_Set(2.0f, 0.1f, 3200) : dmFoq_ExposureInfo_Set(2.0f, 0.01f, 100),
            DMFOQ_OK);
  EXPECT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), c.disparity.data(), kMapW, kMapH), DMFOQ_OK);
  std::vector<uint8_t> out(3 * static_cast<size_t>(kW) * kH);
  EXPECT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), 255, kW / 6, kH / 2, 0), DMFOQ_OK);
  // The NV21 entry at the working (or 1080-line) size, appended.
  std::vector<uint8_t> nv21(static_cast<size_t>(1920) * 1080 * 3 / 2);
  EXPECT_EQ(dmFoq_ReFocusGen(nv21.data(), 180, kW * 3 / 4, kH / 3, 1), DMFOQ_OK);
  out.insert(out.end(), nv21.begin(), nv21.end());
  dmFoq_Close();
  return out;
}

TEST(ThreadCountDeterminism, WholeRoadIsIndependentOfTeamSize) {
  const testcapture::Capture c = testcapture::MakeTwoPlaneCapture(kW, kH, kMapW, kMapH, 17);
  const Road roads[] = {{false, -1, false}, {false, 1, true}, {true, -1, true}, {true, 2, false}};
  const int savedThreads = omp_get_max_threads();
  for (const Road& road : roads) {
    SCOPED_TRACE(::testing::Message() << "speed " << road.speed << " pattern " << road.pattern
                                      << " dark " << road.dark);
    omp_set_num_threads(1);
    const std::vector<uint8_t> reference = RunRoad(road, c);
    for (int threads : {2, 7, 16}) {
      omp_set_num_threads(threads);
      EXPECT_TRUE(RunRoad(road, c) == reference) << threads << " threads";
    }
    EXPECT_TRUE(RunRoad(road, c) == reference) << "second run at 16 threads";
  }
  omp_set_num_threads(savedThreads);
}

}  // namespace
