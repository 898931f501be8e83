// Speed-mode preprocessing renders the plain family only for the levels
// 1 .. n / 2 (render/level_pyramid_fast.cpp); its slots above
// n / 2 are allocated but never written. Here, after a speed-mode
// preprocessing, those slots point at inaccessible memory, so that any read
// of them faults, and the generating calls must come back with the same
// bytes as with the slots as preprocessing left them.
//
// Where the halved front diameter equals d[n / 2] (the working / analysis
// ratio is not 2), the composition used to bracket it as (n / 2, n / 2 + 1)
// with weight 0 on the upper level and read that level: 1707 x 135 (analysis
// 640 x 360, diameters 1, 3, 5, 7), and 800 x 600 and 600 x 800 (diameters
// 7, 13, 21, 27) once the lens diameter reaches 26. Before the mend these
// tests faulted in the fast row composition.
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/guarded_buffer.h"
#include "api/session_state.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace {

struct Road {
  int w, h, mapW, mapH;
};
void PrintTo(const Road& r, std::ostream* os) {
  *os << r.w << "x" << r.h << " map " << r.mapW << "x" << r.mapH;
}

// Points the plain family's slots n / 2 + 1 .. n - 1 at one inaccessible
// block for as long as it lives, and puts the rendered pointers back before
// anything can release them.
class UnreadablePlainLevels {
 public:
  explicit UnreadablePlainLevels(size_t planeSize) : guard_(3 * planeSize) {
    guard_.Release();
    dmfoq::LevelFamily& plain = dmfoq::LevelPyramid.plain;
    first_ = dmfoq::LevelCount / 2 + 1;
    last_ = dmfoq::LevelCount - 1;
    for (int l = first_; l <= last_; ++l) {
      saved_.push_back({plain.y[l], plain.cb[l], plain.cr[l]});
      plain.y[l] = guard_.data();
      plain.cb[l] = guard_.data() + planeSize;
      plain.cr[l] = guard_.data() + 2 * planeSize;
    }
  }
  ~UnreadablePlainLevels() {
    dmfoq::LevelFamily& plain = dmfoq::LevelPyramid.plain;
    for (int l = first_; l <= last_; ++l) {
      const Slot& s = saved_[static_cast<size_t>(l - first_)];
      plain.y[l] = s.y;
      plain.cb[l] = s.cb;
      plain.cr[l] = s.cr;
    }
  }
  int first() const { return first_; }
  UnreadablePlainLevels(const UnreadablePlainLevels&) = delete;
  UnreadablePlainLevels& operator=(const UnreadablePlainLevels&) = delete;

 private:
  struct Slot {
    uint8_t *y, *cb, *cr;
  };
  apitest::GuardedBuffer guard_;
  std::vector<Slot> saved_;
  int first_ = 0, last_ = -1;
};

class SpeedModePlainLevels : public ::testing::TestWithParam<Road> {
 protected:
  void TearDown() override {
    dmFoq_Close();
    dmfoq::gSession = dmfoq::SessionState{};
  }
};

// A disparity ramp from near on the left (400) to far on the right (16), a
// random texture, the smallest f-number the setter accepts (the float nearest
// 1.8 lies just below 1.8 and is refused), full strength, the focus at the far
// right: everything else lies in front of the focus plane and is blurred
// with the plain family.
TEST_P(SpeedModePlainLevels, CompositionReadsOnlyRenderedPlainLevels) {
  const Road& r = GetParam();
  const std::vector<uint8_t> record = testcapture::PlainRecordV1();
  ASSERT_EQ(dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), r.w, r.h, nullptr, 0),
            DMFOQ_OK);
  ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  ASSERT_EQ(dmFoq_VirtualCamPara_Set(1.8000001f), DMFOQ_OK);
  std::vector<uint8_t> image =
      testcapture::MakeTwoPlaneCapture(r.w, r.h, r.mapW, r.mapH, 11).ycc444;
  std::vector<uint16_t> map(static_cast<size_t>(r.mapW) * r.mapH);
  for (int y = 0; y < r.mapH; ++y)
    for (int x = 0; x < r.mapW; ++x)
      map[static_cast<size_t>(y) * r.mapW + x] = static_cast<uint16_t>(400 - (384 * x) / (r.mapW - 1));
  ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), r.mapW, r.mapH), DMFOQ_OK);
  const dmfoq::SessionState& s = dmfoq::gSession;
  ASSERT_EQ(s.workWidth, r.w);  // these sizes are their own working size
  ASSERT_EQ(s.workHeight, r.h);
  ASSERT_EQ(dmfoq::LevelCount, 5);
  const size_t n = static_cast<size_t>(r.w) * r.h;

  // outMode 0: the composed image itself (after seam smoothing) at these sizes.
  const int fx = r.w - 1, fy = r.h / 2;
  std::vector<uint8_t> rendered(3 * n), guarded(3 * n);
  ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(rendered.data(), 255, fx, fy, 0), DMFOQ_OK);
  {
    const UnreadablePlainLevels unreadable(n);
    ASSERT_EQ(unreadable.first(), 3);
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(guarded.data(), 255, fx, fy, 0), DMFOQ_OK);
  }
  EXPECT_EQ(std::memcmp(rendered.data(), guarded.data(), 3 * n), 0);
}

std::string RoadName(const ::testing::TestParamInfo<Road>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpeedModePlainLevels,
                         ::testing::Values(Road{1707, 135, 160, 16}, Road{800, 600, 400, 300},
                                           Road{600, 800, 300, 400}),
                         RoadName);

}  // namespace
