// The row-sum window blur behind both level blurs: against the sliding forms
// on sizes that cross its strips and blocks, and against a full window sum
// for windows the level tables never build (overlaps, gaps, very large).
#include "render/blur_window.h"

#include <gtest/gtest.h>

#include <random>

#include "common/level_render_support.h"
#include "render/blur_disc.h"
#include "render/blur_pattern.h"

namespace dmfoq {
namespace {

using levelsupport::BlurInput;
using levelsupport::BlurOutput;
using levelsupport::RunBlur;

class BlurWindowTest : public ::testing::Test {
 protected:
  levelsupport::SessionGuard guard_;
};

// Widths around the 32-sample blocks and the strips (at most 384 columns
// each); heights around the largest window (17 rows).
struct Size {
  int32_t w, h;
} const kSizes[] = {
    {31, 18},   // one block less one
    {33, 17},   // one block and one
    {97, 9},    // three blocks and one, shorter than the disc
    {384, 16},  // one full strip
    {385, 19},  // two strips, the second one column wide
    {417, 12},  // two strips of 224 and 193
    {641, 20},  // two strips, odd width
    {769, 7},   // three strips, very short
};

TEST_F(BlurWindowTest, LevelBlursEqualTheSlidingFormsAcrossStrips) {
  struct Kernel {
    int pattern;  // -1 disc, else the shape
    void (*fast)(const uint16_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*, uint8_t*,
                 const uint16_t*, const uint16_t*, const uint8_t*, int32_t, int32_t, int32_t);
    void (*sliding)(const uint16_t*, const uint8_t*, const uint8_t*, uint8_t*, uint8_t*,
                    uint8_t*, const uint16_t*, const uint16_t*, const uint8_t*, int32_t, int32_t,
                    int32_t);
  } const kernels[] = {{-1, BlurLevelDisc, BlurLevelDiscSliding},
                       {0, BlurLevelPattern, BlurLevelPatternSliding},
                       {1, BlurLevelPattern, BlurLevelPatternSliding},
                       {2, BlurLevelPattern, BlurLevelPatternSliding}};
  uint32_t seed = 500;
  for (const Kernel& k : kernels) {
    if (k.pattern < 0) {
      levelsupport::BuildDiscTables();
    } else {
      levelsupport::BuildPatternTables(static_cast<uint32_t>(k.pattern));
    }
    for (uint16_t scene : {kSceneBright, kSceneDark}) {
      gSession.SceneClass = scene;
      for (const Size& s : kSizes) {
        for (int level = 1; level <= 4; ++level) {
          SCOPED_TRACE(::testing::Message() << "kernel " << k.pattern << " " << s.w << "x" << s.h
                                            << " level " << level << " scene " << scene);
          // Sparse highlights with weights up to 16 bits: luma sums wrap.
          const BlurInput in = levelsupport::RandomBlurInput(s.w, s.h, seed++, 40, 65535);
          EXPECT_EQ(RunBlur(k.fast, in, level), RunBlur(k.sliding, in, level));
        }
      }
    }
  }
}

// Windows as row pieces (each holding the centre pixel, so that no count is
// 0), run through BlurWindowSegments with every pixel dividing by its own
// count.
BlurOutput RunSegments(const BlurInput& in, const std::vector<levelsupport::Piece>& pieces,
                       uint16_t scene) {
  WindowShape shape;
  for (const levelsupport::Piece& p : pieces) shape.segments.push_back({p.dy, p.a, p.b});
  BlurOutput out(in.Size());
  BlurWindowSegments(in.yLin.data(), in.cb.data(), in.cr.data(), out.y.data(), out.cb.data(),
                     out.cr.data(), in.weight.data(), in.gain.data(), in.mask.data(), in.w, in.h,
                     scene, shape);
  return out;
}

TEST_F(BlurWindowTest, UnusualWindowsEqualTheFullWindowMean) {
  using Pieces = std::vector<levelsupport::Piece>;
  Pieces large;  // 41 x 41 square plus a second copy of its middle: > 1024 pixels
  for (int dy = -20; dy <= 20; ++dy) large.push_back({dy, -20, 20});
  for (int dy = -5; dy <= 5; ++dy) large.push_back({dy, -20, 20});
  struct Case {
    const char* name;
    Pieces pieces;
  } const cases[] = {
      {"single pixel", {{0, 0, 0}}},
      {"off-centre row", {{3, 2, 6}, {0, 0, 0}}},
      {"overlapping rows", {{0, -3, 3}, {0, -1, 5}, {1, -2, 2}, {-1, 0, 0}}},
      {"columns with gaps", {{-4, -2, 2}, {-3, 0, 0}, {0, -2, 2}, {3, -1, 1}, {4, -2, 2}}},
      {"ring and centre", {{-2, -2, 2}, {-1, -2, -2}, {-1, 2, 2}, {0, -2, -2}, {0, 0, 0},
                           {0, 2, 2}, {1, -2, -2}, {1, 2, 2}, {2, -2, 2}}},
      {"empty pieces among others", {{0, 3, 1}, {0, -1, 1}, {-6, 4, 2}}},
      {"beyond the image", {{-30, -40, 40}, {0, -1, 1}, {25, 10, 60}}},
      {"larger than the float range", large},
  };
  uint32_t seed = 900;
  for (const Case& c : cases) {
    for (uint16_t scene : {kSceneBright, kSceneMiddle}) {
      for (const Size& s : {Size{1, 1}, Size{7, 5}, Size{40, 33}, Size{70, 45}}) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << s.w << "x" << s.h << " scene "
                                          << scene);
        const BlurInput in = levelsupport::RandomBlurInput(s.w, s.h, seed++, 8, 3000);
        const BlurOutput expected = levelsupport::BruteForceBlur(in, c.pieces, scene);
        const BlurOutput out = RunSegments(in, c.pieces, scene);
        EXPECT_EQ(out.y, expected.y);
        EXPECT_EQ(out.cb, expected.cb);
        EXPECT_EQ(out.cr, expected.cr);
      }
    }
  }
}

// The vector row sum against the plain one: row lengths of one to many
// blocks, no terms to many, offsets anywhere in the rows (unaligned too),
// and samples over the whole 32-bit range so that the sums wrap.
TEST(SumTermsRow, EqualsThePlainForm) {
  std::mt19937 rng(4242);
  for (int32_t blocks = 1; blocks <= 12; ++blocks) {
    const int32_t n = blocks * kSumTermsBlock;
    for (const auto& [nPlus, nMinus] : {std::pair<size_t, size_t>{0, 0}, {1, 0}, {0, 1}, {1, 1},
                                        {3, 2}, {7, 7}, {17, 9}, {40, 33}}) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " terms " << nPlus << "+" << nMinus);
      const size_t span = static_cast<size_t>(n) + 300;
      std::vector<uint32_t> base(span + static_cast<size_t>(n));
      for (uint32_t& v : base) v = static_cast<uint32_t>(rng());
      std::vector<size_t> plus(nPlus), minus(nMinus);
      for (size_t& o : plus) o = rng() % span;
      for (size_t& o : minus) o = rng() % span;
      std::vector<uint32_t> vec(n, 0xDEADBEEF), plain(n, 0x01234567);
      SumTermsRow(vec.data(), base.data(), plus.data(), nPlus, minus.data(), nMinus, n);
      SumTermsRowPlain(plain.data(), base.data(), plus.data(), nPlus, minus.data(), nMinus, n);
      EXPECT_EQ(vec, plain);
    }
  }
}

}  // namespace
}  // namespace dmfoq
