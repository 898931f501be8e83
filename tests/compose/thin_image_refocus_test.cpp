// Thin images through the public header: images whose area is below the
// class working area are their own working size, while their analysis size
// stays the class size once their area reaches the analysis area
// (prep/working_sizes.cpp). Their level diameters 2 * ((r * m) / s) + 1
// (m the shorter working side, s the shorter analysis side)
// coincide: all 1 for m < s / 8 (65535 x 15, 15 x 65535), 0, 1, 1, 3, 3 for
// 70 x 3500 and 3500 x 70. A pixel at the top diameter then sits on a
// zero-width interval; it used to take a division table of 255 in every
// entry and came out white. It takes the top level's value, as it does for
// a top interval of non-zero width (lowerWeight 0).
//
// Strength enters the composition only through the diameters
// (strength * min(c, top)) / 255, c the lens diameter of
// a step. With top diameters of 1 or 3, one strength of each class of equal
// quotients for every min(c, top) = 1 .. top gives every table any strength
// can give: the tests below run exactly those strengths.
//
// In normal mode the box family's 5 x 5 box filter counts pixels outside the
// image as 0, so the second ring of box level 3 (and of level 4,
// its alias) darkens by design, and the box correction carries that into the
// pixels that read it. The band where that can show at output is the set of
// working pixels that the enlargement of that ring reaches (computed below
// with the enlargement itself); it is left out of the flatness checks in
// normal mode, and nothing else is. At working heights below 360, and at
// widths of at most 2 (3 h / 1080), seam smoothing has no window
// centre, so the band stays where the enlargement puts it; at 70 x 3500 the
// seams along the disc's sides carry it inwards, and normal mode is checked
// there with the focus on the background, where the band pixels are sharp.
#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/session_state.h"
#include "common/synthetic_capture.h"
#include "compose/blend_tables.h"
#include "compose/focus_distance.h"
#include "dmFoq.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"
#include "resample/resample.h"

namespace {

struct ThinSize {
  int w, h;
  bool speed;
  bool focusOnDisc;  // also with the focus on the near disc (else only on the background)
};

void PrintTo(const ThinSize& t, std::ostream* os) {
  *os << t.w << "x" << t.h << (t.speed ? " speed" : " normal");
}

// A near disc in the middle of a far background, on a 64 x 64 map.
std::vector<uint16_t> DiscMap(int mw, int mh) {
  std::vector<uint16_t> map(static_cast<size_t>(mw) * mh, 24);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < mw; ++x) {
      const double dx = (x + 0.5) / mw - 0.5, dy = (y + 0.5) / mh - 0.5;
      if (dx * dx + dy * dy < 0.09) map[static_cast<size_t>(y) * mw + x] = 200;
    }
  return map;
}
constexpr int kMapSide = 64;

class ThinImages : public ::testing::TestWithParam<ThinSize> {
 protected:
  void TearDown() override {
    dmFoq_Close();
    dmfoq::gSession = dmfoq::SessionState{};
  }

  // Init, speed mode, the smallest f-number the setter accepts (the float
  // nearest 1.8 lies below it and is refused), preprocessing.
  void Open(const ThinSize& t, const std::vector<uint8_t>& image) {
    const std::vector<uint8_t> record = testcapture::PlainRecordV1();
    ASSERT_EQ(dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), t.w, t.h, nullptr, 0),
              DMFOQ_OK);
    if (t.speed) {
      ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
    }
    ASSERT_EQ(dmFoq_VirtualCamPara_Set(1.8000001f), DMFOQ_OK);
    image_ = image;
    const std::vector<uint16_t> map = DiscMap(kMapSide, kMapSide);
    ASSERT_EQ(dmFoq_ReFocusPreProcessYCC444Sep(image_.data(), map.data(), kMapSide, kMapSide),
              DMFOQ_OK);
    const dmfoq::SessionState& s = dmfoq::gSession;
    // Its own working size, the class analysis size.
    ASSERT_EQ(s.workWidth, t.w);
    ASSERT_EQ(s.workHeight, t.h);
    ASSERT_GE(std::max(s.smallWidth, s.smallHeight), 640);
    ASSERT_NE(s.maxDistance, s.minDistance);
    ASSERT_NE(s.SceneClass, dmfoq::kSceneDark);  // no highlight-plane substitution
  }

  // Level diameters at working scale.
  std::vector<int> Diameters() const {
    const dmfoq::SessionState& s = dmfoq::gSession;
    const int m = std::min(s.workWidth, s.workHeight), sm = std::min(s.smallWidth, s.smallHeight);
    std::vector<int> d(dmfoq::LevelCount, 0);
    for (int i = 1; i < dmfoq::LevelCount; ++i)
      d[i] = 2 * static_cast<int>((dmfoq::LevelRadius[i - 1] * static_cast<uint32_t>(m)) / sm) + 1;
    return d;
  }

  // One strength per class of equal (strength * v) / 255 for v = 1 .. top.
  std::vector<uint32_t> StrengthClasses() const {
    const int top = Diameters().back();
    std::vector<uint32_t> strengths;
    std::vector<int> last;
    for (uint32_t st = 0; st <= 255; ++st) {
      std::vector<int> key;
      for (int v = 1; v <= top; ++v) key.push_back(static_cast<int>(st * v / 255));
      if (key != last) strengths.push_back(st);
      last = key;
    }
    strengths.push_back(254);  // just below full strength, where the fault did not show
    std::sort(strengths.begin(), strengths.end());
    strengths.erase(std::unique(strengths.begin(), strengths.end()), strengths.end());
    return strengths;
  }

  // Normal mode: the working pixels that the enlargement of the second ring
  // of an analysis-size plane reaches (box level 3 is enlarged so). 3500 x 70 from 640 x 360: columns 3 .. 13 and 3486 .. 3496 (the
  // bilinear taps of analysis columns 1 and 638) and rows 0 and 69 (the area
  // cells of analysis rows 1 and 358); 65535 x 15: columns 52 .. 255 and
  // 65279 .. 65483, rows 0 and 14; 70 x 3500 transposed. Speed mode reads no
  // box family: no band.
  std::vector<uint8_t> BorderBand(bool speed) const {
    const dmfoq::SessionState& s = dmfoq::gSession;
    const int w = s.workWidth, h = s.workHeight, sw = s.smallWidth, sh = s.smallHeight;
    std::vector<uint8_t> band(static_cast<size_t>(w) * h, 0);
    if (speed) return band;
    std::vector<uint8_t> ring(static_cast<size_t>(sw) * sh, 0);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        if (x == 1 || y == 1 || x == sw - 2 || y == sh - 2) ring[static_cast<size_t>(y) * sw + x] = 255;
    dmfoq::UpscalePlaneU8(band.data(), ring.data(), sw, sh, w, h);
    return band;
  }

  std::vector<uint8_t> image_;
};

std::vector<uint8_t> FlatImage(int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> image(3 * n);
  std::fill(image.begin(), image.begin() + n, 128);
  std::fill(image.begin() + n, image.begin() + 2 * n, 90);
  std::fill(image.begin() + 2 * n, image.end(), 170);
  return image;
}

// A flat grey capture comes back flat at every strength, away from the
// normal-mode border band. Before the mend, most pixels came back
// (255, 255, 255) at strength 255.
using FlatThinImages = ThinImages;
TEST_P(FlatThinImages, FlatCaptureStaysFlat) {
  const ThinSize& t = GetParam();
  const std::vector<uint8_t> flat = FlatImage(t.w, t.h);
  ASSERT_NO_FATAL_FAILURE(Open(t, flat));
  const std::vector<int> d = Diameters();
  ASSERT_EQ(d[d.size() - 1], d[d.size() - 2]) << "the top interval has zero width";
  const std::vector<uint8_t> band = BorderBand(t.speed);
  const size_t n = static_cast<size_t>(t.w) * t.h;
  size_t inBand = 0;
  for (uint8_t b : band) inBand += b != 0;
  ASSERT_LT(inBand, n / 4) << "the band is a border band";
  std::vector<uint8_t> out(3 * n);
  struct Focus {
    int x, y;
  };
  std::vector<Focus> focusPoints = {{0, 0}};  // the far background
  if (t.focusOnDisc) focusPoints.push_back({t.w / 2, t.h / 2});
  for (uint32_t strength : StrengthClasses()) {
    for (const Focus& f : focusPoints) {
      SCOPED_TRACE(testing::Message() << "strength " << strength << ", focus " << f.x << "," << f.y);
      ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), strength, f.x, f.y, 0), DMFOQ_OK);
      size_t changed = 0, white = 0, first = n;
      for (size_t p = 0; p < n; ++p) {
        if (band[p] != 0) continue;
        const bool same = out[p] == 128 && out[n + p] == 90 && out[2 * n + p] == 170;
        if (!same && first == n) first = p;
        changed += !same;
        white += out[p] == 255 && out[n + p] == 255 && out[2 * n + p] == 255;
      }
      ASSERT_EQ(changed, 0u) << white << " of them white; first at " << first % t.w << ","
                             << first / t.w << ": " << int(out[first]) << ","
                             << int(out[n + first]) << "," << int(out[2 * n + first]);
    }
  }
}

// A textured capture at sizes without seam smoothing (heights below 360), so
// that the output is the composed image itself: every pixel equals the
// two-level blend evaluated here from the rendered levels, with a pixel on a
// zero-width interval taking its upper level (the top level at the top
// diameter), and in speed mode no plain level above n / 2 read. Before the
// mend, the pixels at the top diameter came back white.
using TexturedThinImages = ThinImages;
TEST_P(TexturedThinImages, TexturedCaptureMatchesTheBlend) {
  const ThinSize& t = GetParam();
  // Random texture and point lights; the map is the near disc's.
  ASSERT_NO_FATAL_FAILURE(
      Open(t, testcapture::MakeTwoPlaneCapture(t.w, t.h, kMapSide, kMapSide, 7).ycc444));
  const dmfoq::SessionState& s = dmfoq::gSession;
  const std::vector<int> d = Diameters();
  const int n = static_cast<int>(d.size()), top = d[n - 1];
  ASSERT_EQ(n, 5);
  const size_t pixels = static_cast<size_t>(t.w) * t.h;
  std::vector<uint8_t> out(3 * pixels);
  const int fx = t.w / 2, fy = t.h / 2;  // on the near disc
  for (uint32_t strength : {255u, 254u, 170u}) {
    SCOPED_TRACE(testing::Message() << "strength " << strength);
    ASSERT_EQ(dmFoq_ReFocusGenYCC444Sep(out.data(), strength, fx, fy, 0), DMFOQ_OK);
    const uint16_t* dist = s.distanceMap.data();
    const int fd = static_cast<int>(dmfoq::FindWindowHistogramMode(
        dist, t.w, t.h, static_cast<uint32_t>(fx), static_cast<uint16_t>(fy),
        static_cast<uint16_t>(std::min(t.w, t.h)), std::min(s.smallWidth, s.smallHeight)));
    const int fi = fd + 30;
    const int spread = std::max<uint16_t>(static_cast<uint16_t>(s.maxDistance - fd),
                                          static_cast<uint16_t>(fd - s.minDistance));
    const dmfoq::LevelPyramidTables& pyr = dmfoq::LevelPyramid;
    size_t atTop = 0, mismatches = 0, whiteWrong = 0;
    for (size_t p = 0; p < pixels; ++p) {
      const int e = std::min(dist[p] + 30, 1023);
      const uint32_t lens = dmfoq::LensBlurDiameter(static_cast<uint16_t>(fi), static_cast<uint32_t>(e),
                                                    s.FocalConstant, s.VirtualAperture, s.PixelScale);
      int dia = static_cast<int>(strength * std::min<uint32_t>(lens, static_cast<uint32_t>(top)) / 255);
      if (t.speed && e < fi) dia >>= 1;
      atTop += dia == top;
      int lo = n - 2;
      if (dia != top)
        for (int i = 0; i + 1 < n; ++i)
          if (d[i] <= dia && dia < d[i + 1]) {
            lo = i;
            break;
          }
      if (t.speed && e < fi && lo + 1 > n / 2) lo = n / 2 - 1;  // dia is d[n / 2] there
      const int hi = lo + 1;
      int lw = d[hi] - dia, uw = dia - d[lo];
      if (d[hi] == d[lo]) {
        lw = 0;
        uw = 1;
      }
      const int k = t.speed || spread == 0 ? 0 : (6 * (fi - e)) / spread;
      const dmfoq::LevelFamily& x = e < fi ? pyr.plain : pyr.extended;
      for (int ch = 0; ch < 3; ++ch) {
        auto level = [&](int l) {
          const uint8_t* const* xs = ch == 0 ? x.y : ch == 1 ? x.cb : x.cr;
          const int v = xs[l][p];
          if (t.speed) return v;
          const uint8_t* const* bs = ch == 0 ? pyr.box.y : ch == 1 ? pyr.box.cb : pyr.box.cr;
          const int q = (100 + k) * v - k * bs[l][p];
          return q < 0 ? 0 : std::min(q / 100, 255);
        };
        const int want = (level(lo) * lw + level(hi) * uw) / (lw + uw);
        const int got = out[ch * pixels + p];
        if (got != want) {
          ++mismatches;
          whiteWrong += got == 255;
        }
      }
    }
    if (strength == 255) {
      EXPECT_GT(atTop, pixels / 4) << "most of the background sits at the top diameter";
    }
    EXPECT_EQ(mismatches, 0u) << whiteWrong << " of them 255 where the blend is not";
  }
}

std::string SizeName(const ::testing::TestParamInfo<ThinSize>& info) {
  const ThinSize& t = info.param;
  return std::to_string(t.w) + "x" + std::to_string(t.h) + (t.speed ? "_speed" : "_normal") +
         (t.focusOnDisc ? "" : "_focusOnBackground");
}

// About 1M pixels for 65535 x 15; 15 x 65535 and 31 x 65535 fail the same
// way (every diameter 1) but take several times longer to preprocess.
INSTANTIATE_TEST_SUITE_P(Sizes, FlatThinImages,
                         ::testing::Values(ThinSize{65535, 15, false, true},
                                           ThinSize{3500, 70, false, true},
                                           ThinSize{3500, 70, true, true},
                                           ThinSize{70, 3500, true, true},
                                           ThinSize{70, 3500, false, false}),
                         SizeName);
INSTANTIATE_TEST_SUITE_P(Sizes, TexturedThinImages,
                         ::testing::Values(ThinSize{3500, 70, false, true},
                                           ThinSize{3500, 70, true, true},
                                           ThinSize{65535, 15, false, true}),
                         SizeName);

}  // namespace
