// Kernel-table set-up, random level-blur inputs and a brute-force window mean
// for the level-rendering tests.
#ifndef DMFOQ_TESTS_COMMON_LEVEL_RENDER_SUPPORT_H_
#define DMFOQ_TESTS_COMMON_LEVEL_RENDER_SUPPORT_H_

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "render/division_tables.h"
#include "render/gamma_tables.h"
#include "render/level_kernels.h"
#include "render/level_storage.h"

namespace levelsupport {

using namespace dmfoq;

// Saves the session fields the renderers read and restores them (and frees
// every per-capture table) when the test ends.
class SessionGuard {
 public:
  SessionGuard() : saved_(CopyFields()) { ReleaseLevelResources(); }
  ~SessionGuard() {
    ReleaseLevelResources();
    gSession.LevelStep = saved_.LevelStep;
    gSession.SceneClass = saved_.SceneClass;
    gSession.pattern = saved_.pattern;
    gSession.patternSelected = saved_.patternSelected;
  }

 private:
  struct Fields {
    uint8_t LevelStep;
    uint16_t SceneClass;
    PatternSelection pattern;
    uint8_t patternSelected;
  };
  static Fields CopyFields() {
    return {gSession.LevelStep, gSession.SceneClass, gSession.pattern, gSession.patternSelected};
  }
  Fields saved_;
};

// The tables of every capture: step 2, maximum blur 8 (radii 2, 4, 6, 8).
inline void BuildDiscTables() {
  ReleaseLevelResources();
  gSession.LevelStep = 2;
  BuildDiscKernels(8);
  BuildDiscDivisionTables();
}

inline void BuildPatternTables(uint32_t type) {
  ReleaseLevelResources();
  gSession.LevelStep = 2;
  SelectBokehPattern(type);
  BuildPatternKernels(8);
  BuildPatternDivisionTables();
}

struct BlurInput {
  int32_t w = 0, h = 0;
  std::vector<uint16_t> yLin, weight, gain;
  std::vector<uint8_t> cb, cr, mask;
  explicit BlurInput(int32_t width = 0, int32_t height = 0)
      : w(width), h(height), yLin(Size(), 0), weight(Size(), 1), gain(Size(), 1),
        cb(Size(), 128), cr(Size(), 128), mask(Size(), 0) {}
  size_t Size() const { return static_cast<size_t>(w) * h; }
};

// Random content; about one pixel in `highlightOneIn` is a highlight with a
// weight and gain up to maxWeight.
inline BlurInput RandomBlurInput(int32_t w, int32_t h, uint32_t seed, int highlightOneIn = 6,
                                 int maxWeight = 300) {
  BlurInput in(w, h);
  std::mt19937 rng(seed);
  for (size_t i = 0; i < in.Size(); ++i) {
    in.yLin[i] = GammaExpandTable[rng() & 255];
    in.cb[i] = static_cast<uint8_t>(rng());
    in.cr[i] = static_cast<uint8_t>(rng());
    if (rng() % highlightOneIn == 0) {
      in.mask[i] = 255;
      in.weight[i] = static_cast<uint16_t>(1 + rng() % maxWeight);
      in.gain[i] = static_cast<uint16_t>(1 + rng() % maxWeight);
    }
  }
  return in;
}

struct BlurOutput {
  std::vector<uint8_t> y, cb, cr;
  explicit BlurOutput(size_t n = 0) : y(n, 0xEE), cb(n, 0xEE), cr(n, 0xEE) {}
  bool operator==(const BlurOutput& o) const { return y == o.y && cb == o.cb && cr == o.cr; }
};

// Window as (dy, first column, last column) row pieces around the centre.
struct Piece {
  int dy, a, b;
};

// The disc of a level from its column runs.
inline std::vector<Piece> DiscWindow(int level) {
  std::vector<Piece> out;
  const DiscRun* runs = DiscRunTables[level - 1];
  for (uint32_t k = 0; k < DiscRunCount[level - 1]; ++k) {
    for (int dy = -runs[k].hh; dy <= runs[k].hh; ++dy) {
      out.push_back({dy, runs[k].x0, runs[k].x0 + runs[k].len - 1});
    }
  }
  return out;
}

// The pattern window of a level: window row dy holds the spans of list row
// r - dy.
inline std::vector<Piece> PatternWindow(int level) {
  std::vector<Piece> out;
  const int r = static_cast<int>(LevelRadius[level - 1]);
  const int d = 2 * r + 1;
  const uint16_t* list = PatternSpanLists[level - 1];
  for (int dy = -r; dy <= r; ++dy) {
    const uint16_t* row = list + (r - dy) * d;
    for (int i = 1; i < row[0]; i += 2) {
      out.push_back({dy, static_cast<int16_t>(row[i]), static_cast<int16_t>(row[i + 1])});
    }
  }
  return out;
}

// Every output from a full sum over the window clipped to the image.
inline BlurOutput BruteForceBlur(const BlurInput& in, const std::vector<Piece>& window,
                                 uint16_t scene) {
  BlurOutput out(in.Size());
  for (int y = 0; y < in.h; ++y) {
    for (int x = 0; x < in.w; ++x) {
      uint32_t sy = 0;
      int64_t scb = 0, scr = 0, n = 0;
      for (const Piece& p : window) {
        const int yy = y + p.dy;
        if (yy < 0 || yy >= in.h) continue;
        for (int xx = std::max(0, x + p.a); xx <= std::min(in.w - 1, x + p.b); ++xx) {
          const size_t i = static_cast<size_t>(yy) * in.w + xx;
          int cb = in.cb[i], cr = in.cr[i];
          uint32_t lum = in.yLin[i];
          if (in.mask[i]) {
            lum *= in.weight[i];
            if (scene != 0) {
              const int g = static_cast<int16_t>(in.gain[i]);
              cb = static_cast<int16_t>(g * (cb - 128) + 128);
              cr = static_cast<int16_t>(g * (cr - 128) + 128);
            }
          }
          sy += lum;
          scb += cb;
          scr += cr;
          ++n;
        }
      }
      const size_t o = static_cast<size_t>(y) * in.w + x;
      out.y[o] = CompressLinearLuma(sy / static_cast<uint32_t>(n));
      out.cb[o] = static_cast<uint8_t>(std::clamp<int64_t>(scb / n, 0, 255));
      out.cr[o] = static_cast<uint8_t>(std::clamp<int64_t>(scr / n, 0, 255));
    }
  }
  return out;
}

template <typename BlurFn>
BlurOutput RunBlur(BlurFn fn, const BlurInput& in, int level) {
  BlurOutput out(in.Size());
  fn(in.yLin.data(), in.cb.data(), in.cr.data(), out.y.data(), out.cb.data(), out.cr.data(),
     in.weight.data(), in.gain.data(), in.mask.data(), in.w, in.h, level);
  return out;
}

}  // namespace levelsupport

#endif  // DMFOQ_TESTS_COMMON_LEVEL_RENDER_SUPPORT_H_
