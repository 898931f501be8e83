// The level pyramid in normal and speed mode.
#include "render/level_pyramid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "common/level_render_support.h"
#include "render/highlight_analysis.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

// Renders the pyramid from a synthetic capture and compares whole planes between runs. Prepare
// builds the kernel tables and the capture and allocates the images, Render fills them, and Take
// copies them out so that a second run can overwrite the same memory. Scribble goes between two
// runs, so that a plane the second run does not write cannot pass as rendered. The tests share the
// global LevelPyramid and gSession, and those that loop over scenes release the level resources
// after each round.
constexpr int kW = 40, kH = 30, kWorkW = 80, kWorkH = 60;
constexpr size_t kN = kW * kH, kWorkN = kWorkW * kWorkH;

struct Capture {
  std::vector<uint8_t> small;  // Y, Cb, Cr back to back
  std::vector<uint16_t> distance;
  std::vector<uint8_t> mask, edges;
  std::vector<uint8_t> work;
};

// A random image, a near box in front of a far background (depth edges
// around it) and a sprinkle of highlights.
Capture MakeCapture(uint32_t seed) {
  Capture c;
  std::mt19937 rng(seed);
  c.small.resize(3 * kN);
  for (auto& v : c.small) v = static_cast<uint8_t>(rng());
  c.distance.assign(kN, 900);
  c.mask.assign(kN, 0);
  c.edges.assign(kN, 0);
  for (int y = 8; y < 22; ++y) {
    // Neighbours inside the box differ by at most 1, far below the edge limit of 50, while its
    // border against 900 differs by more than 770.
    for (int x = 10; x < 28; ++x) c.distance[y * kW + x] = static_cast<uint16_t>(100 + x);
  }
  for (int y = 1; y < kH - 1; ++y) {
    // Stopping one short of the last row and column keeps i + 1 and i + kW on real neighbours.
    for (int x = 1; x < kW - 1; ++x) {
      const int i = y * kW + x;
      if (std::abs(c.distance[i] - c.distance[i + 1]) > 50 ||
          std::abs(c.distance[i] - c.distance[i + kW]) > 50) {
        c.edges[i] = 255;
      }
    }
  }
  for (int k = 0; k < 25; ++k) {
    // Draws may repeat, so 25 is an upper limit on the highlights. Index i lies in the first
    // plane, so only Y is raised to 250.
    const int i = static_cast<int>(rng() % kN);
    c.mask[i] = 255;
    c.small[i] = 250;
  }
  c.work.resize(3 * kWorkN);
  for (int p = 0; p < 3; ++p) {
    // Has to follow the highlight loop, or the working image would lack the highlights that the
    // small one holds.
    UpscalePlaneU8(c.work.data() + p * kWorkN, c.small.data() + p * kN, kW, kH, kWorkW, kWorkH);
  }
  return c;
}

// Slot contents of one family, levels 1 .. 4 (empty where a slot has no image).
struct Snapshot {
  // The family order box, plain, extended is fixed by Take; the speed test's literal indices and
  // kFamilyNames rely on it. Level 0 stays empty.
  std::vector<std::vector<uint8_t>> planes[3][5];  // family, level -> Y, Cb, Cr
};

Snapshot Take() {
  Snapshot s;
  LevelFamily* families[3] = {&LevelPyramid.box, &LevelPyramid.plain, &LevelPyramid.extended};
  for (int f = 0; f < 3; ++f) {
    for (int level = 1; level <= 4; ++level) {
      for (uint8_t* p : {families[f]->y[level], families[f]->cb[level], families[f]->cr[level]}) {
        s.planes[f][level].push_back(p ? std::vector<uint8_t>(p, p + kWorkN) : std::vector<uint8_t>());
      }
    }
  }
  return s;
}

// Fills every block of levels 1 .. 4 with a sentinel.
void Scribble(uint8_t value) {
  for (LevelFamily* f : {&LevelPyramid.box, &LevelPyramid.plain, &LevelPyramid.extended}) {
    for (int level = 1; level <= 4; ++level) {
      if (f == &LevelPyramid.box && level == 4) continue;  // aliases slot 3, or null
      // One fill from the Y pointer covers Cb and Cr as well, which relies on the three planes of
      // a slot lying back to back.
      if (f->y[level]) std::memset(f->y[level], value, 3 * kWorkN);
    }
  }
}

const char* kFamilyNames[3] = {"box", "plain", "extended"};

class LevelPyramidTest : public ::testing::TestWithParam<int> {  // -1 disc, 0..2 shape
 protected:
  void Prepare(uint16_t scene, uint32_t seed) {
    if (GetParam() < 0) {
      levelsupport::BuildDiscTables();
    } else {
      levelsupport::BuildPatternTables(static_cast<uint32_t>(GetParam()));
    }
    gSession.SceneClass = scene;
    capture_ = MakeCapture(seed);
    CountHighlightCoverage(capture_.mask.data(), kW, kH);
    DilateDepthEdgeMasks(capture_.edges.data(), kW, kH);
    AllocateLevelImages(capture_.work.data(), kWorkN);
  }
  void Render(bool speed) {
    auto render = speed ? RenderLevelPyramidFast : RenderLevelPyramid;
    // The last argument tells only disc from pattern; which shape it is was settled when Prepare
    // built the tables.
    render(capture_.small.data(), capture_.small.data() + kN, capture_.small.data() + 2 * kN,
           kWorkW, kWorkH, kW, kH, capture_.distance.data(), weight_, capture_.mask.data(),
           GetParam() < 0 ? 0 : 1);
  }
  uint8_t pattern() const { return GetParam() < 0 ? 0 : 1; }
  levelsupport::SessionGuard guard_;
  Capture capture_;
  uint16_t weight_ = 100;
};

TEST_P(LevelPyramidTest, ThreadsGiveTheSameImagesAsTasksInTurn) {
  for (uint16_t scene : {kSceneBright, kSceneDark, kSceneMiddle}) {
    SCOPED_TRACE(scene);
    Prepare(scene, 10 + scene);
    Render(false);
    const Snapshot threaded = Take();

    Scribble(0x5A);
    PyramidInputs in = MakePyramidInputs(
        capture_.small.data(), capture_.small.data() + kN, capture_.small.data() + 2 * kN, kWorkW,
        kWorkH, kW, kH, capture_.distance.data(), weight_, capture_.mask.data(), pattern());
    std::vector<uint16_t> yLin0(kN);
    GammaExpandPlane(capture_.small.data(), yLin0.data(), kN);
    // The inputs hold a bare pointer, so yLin0 must live until the last task has run.
    in.yLin0 = yLin0.data();
    LevelScratch box = AllocateLevelScratch(kN, {false, 1, true});
    // One scratch can serve the three calls below because they run one after another.
    LevelScratch other = AllocateLevelScratch(kN, {true, 1, false});
    RenderBoxLevelsTask(in, box);
    RenderPlainLevelsTask(in, other);
    RenderExtendedLevelsTask(in, other);
    RenderInnerExtendedLevels(in, other);
    const Snapshot serial = Take();
    for (int f = 0; f < 3; ++f) {
      for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(::testing::Message() << kFamilyNames[f] << " level " << level);
        EXPECT_EQ(threaded.planes[f][level], serial.planes[f][level]);
        // Two missing images would compare equal as empty vectors, so the Y plane must also be
        // present.
        EXPECT_FALSE(threaded.planes[f][level][0].empty());
      }
    }
    if (scene == kSceneDark) {
      EXPECT_NE(HighlightPlane, nullptr);
    } else {
      // The middle scene runs after the dark one, so this also shows that no plane is left over
      // from the dark round.
      EXPECT_EQ(HighlightPlane, nullptr);
    }
    ReleaseLevelResources();
  }
}

TEST_P(LevelPyramidTest, BoxFamily) {
  Prepare(kSceneMiddle, 3);
  Render(false);
  LevelFamily& box = LevelPyramid.box;
  // Compares addresses, not contents: the top slot must share slot 3's memory.
  EXPECT_EQ(box.y[4], box.y[3]);
  EXPECT_EQ(box.cb[4], box.cb[3]);
  EXPECT_EQ(box.cr[4], box.cr[3]);
  // Slot 1: the analysis image enlarged, nothing else.
  std::vector<uint8_t> expected(kWorkN);
  uint8_t* slot1[3] = {box.y[1], box.cb[1], box.cr[1]};
  for (int p = 0; p < 3; ++p) {
    UpscalePlaneU8(expected.data(), capture_.small.data() + p * kN, kW, kH, kWorkW, kWorkH);
    EXPECT_EQ(std::vector<uint8_t>(slot1[p], slot1[p] + kWorkN), expected) << p;
  }
  // Slot 3 is smoother than slot 2, which is smoother than slot 1.
  auto roughness = [](const uint8_t* p) {
    long sum = 0;
    // Sums the steps between adjacent bytes, so 10, 30, 20 gives 20 + 10 = 30. The step from one
    // row's end to the next row's start counts too, alike for each slot.
    for (size_t i = 1; i < kWorkN; ++i) sum += std::abs(p[i] - p[i - 1]);
    return sum;
  };
  EXPECT_LT(roughness(box.y[2]), roughness(box.y[1]));
  EXPECT_LT(roughness(box.y[3]), roughness(box.y[2]));
}

TEST_P(LevelPyramidTest, SpeedModeRendersTheSameLevelsAndNoOthers) {
  for (uint16_t scene : {kSceneBright, kSceneDark}) {
    SCOPED_TRACE(scene);
    Prepare(scene, 20 + scene);
    Render(false);
    const Snapshot normal = Take();
    Scribble(0xA5);
    Render(true);
    const Snapshot speed = Take();
    const std::vector<uint8_t> untouched(kWorkN, 0xA5);
    for (int level = 1; level <= 4; ++level) {
      SCOPED_TRACE(level);
      EXPECT_EQ(speed.planes[2][level], normal.planes[2][level]);  // extended: all levels
      for (int p = 0; p < 3; ++p) {
        // With four blurred levels, speed mode renders the plain family for 1 and 2 only; 3 and 4
        // must still hold the fill value.
        if (level <= 2) {
          EXPECT_EQ(speed.planes[1][level][p], normal.planes[1][level][p]);
        } else {
          EXPECT_EQ(speed.planes[1][level][p], untouched);
        }
        // Box slot 4 is left out because Scribble does not fill it.
        if (level <= 3) {
          EXPECT_EQ(speed.planes[0][level][p], untouched);
        }
      }
    }
    ReleaseLevelResources();
  }
}

std::string KernelName(const ::testing::TestParamInfo<int>& info) {
  const char* names[] = {"Disc", "Heart", "FivePointStar", "SixPointStar"};
  // Parameter -1 maps to index 0 and shape 2 to index 3. GoogleTest needs these names to be unique
  // and free of spaces and punctuation.
  return names[info.param + 1];
}

INSTANTIATE_TEST_SUITE_P(Kernels, LevelPyramidTest, ::testing::Values(-1, 0, 1, 2), KernelName);

}  // namespace
}  // namespace dmfoq
