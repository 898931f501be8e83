/*
 * Averages weighted samples over a window read from the level's span list. PatternWindowShape
 * turns that list into row segments; BlurLevelPattern hands them to the shared window code, and
 * BlurLevelPatternSliding walks them itself, with sums that start afresh at column 0 of each row.
 * A window row may hold several spans, each handled as a segment of its own.
 */
#include "render/blur_pattern.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "api/session_state.h"
#include "render/division_tables.h"
#include "render/gamma_tables.h"
#include "render/level_kernels.h"

namespace dmfoq {

namespace {

// A level whose span list is null is refused too; with asserts off, the blurs then return with
// their outputs unwritten.
bool ValidPatternLevel(int32_t level) {
  return level >= 1 && level <= kDivisionAreaLevels && PatternSpanLists[level - 1] != nullptr;
}

}  // namespace

WindowShape PatternWindowShape(int32_t level, int32_t w, int32_t h) {
  WindowShape shape;
  const int32_t r = static_cast<int32_t>(LevelRadius[level - 1]);
  const int32_t k = 2 * r + 1;
  const uint16_t* list = PatternSpanLists[level - 1];
  uint32_t pixels = 0;
  for (int32_t dy = -r; dy <= r; ++dy) {
    // List rows are k values long and taken from the last to the first: for r = 2, dy = -2 reads
    // row 4 and dy = 2 reads row 0.
    const uint16_t* row = list + static_cast<size_t>(r - dy) * k;
    // row[0] counts the values after it. The cap keeps the reads inside the row, and clearing the
    // low bit drops a value without a partner: 3 becomes 2, which is one span.
    const int32_t values = std::min<int32_t>(row[0], k - 1) & ~1;
    for (int32_t i = 1; i + 1 <= values; i += 2) {
      // Offsets are stored as 16-bit two's complement, so 0xFFFE reads as -2.
      const int32_t a = static_cast<int16_t>(row[i]);
      const int32_t b = static_cast<int16_t>(row[i + 1]);
      if (a > b) continue;
      shape.segments.push_back({dy, a, b});
      pixels += static_cast<uint32_t>(b - a + 1);
    }
  }
  shape.interiorX0 = k;
  shape.interiorX1 = w - k;
  shape.interiorY0 = k;
  shape.interiorY1 = h - k;
  // The level's division table holds the same pixel count.
  shape.interiorLumaDivisor = std::max(pixels, 1u);
  shape.chromaArea = std::max(pixels, 1u);
  return shape;
}

void BlurLevelPattern(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr, uint8_t* outY,
                      uint8_t* outCb, uint8_t* outCr, const uint16_t* lumaWeight,
                      const uint16_t* chromaGain, const uint8_t* mask, int32_t w, int32_t h,
                      int32_t level) {
  assert(ValidPatternLevel(level));
  if (!ValidPatternLevel(level) || w <= 0 || h <= 0) return;
  const WindowShape shape = PatternWindowShape(level, w, h);
  BlurWindowSegments(yLin, cb, cr, outY, outCb, outCr, lumaWeight, chromaGain, mask, w, h,
                     gSession.SceneClass, shape);
}

void BlurLevelPatternSliding(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                             uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                             const uint16_t* lumaWeight, const uint16_t* chromaGain,
                             const uint8_t* mask, int32_t w, int32_t h, int32_t level) {
  assert(ValidPatternLevel(level));
  if (!ValidPatternLevel(level) || w <= 0 || h <= 0) return;
  const size_t count = static_cast<size_t>(w) * h;
  std::unique_ptr<WeightedSample[]> work(new WeightedSample[count]);
  FillWeightedSamples(work.get(), yLin, cb, cr, lumaWeight, chromaGain, mask, count,
                      gSession.SceneClass);
  const WindowShape shape = PatternWindowShape(level, w, h);
  const int32_t k = shape.interiorX0;
  const uint16_t* table = DivisionTables[level - 1];
  const uint32_t area = shape.chromaArea;

  for (int32_t y = 0; y < h; ++y) {
    uint32_t sy = 0;
    int32_t scb = 0, scr = 0, n = 0;
    for (int32_t x = 0; x < w; ++x) {
      for (const WindowSegment& s : shape.segments) {
        const int32_t yy = y + s.dy;
        // Such a row adds nothing to n either, which keeps a border mean over in-image pixels
        // only.
        if (yy < 0 || yy >= h) continue;
        const WeightedSample* row = work.get() + static_cast<size_t>(yy) * w;
        if (x == 0) {
          for (int32_t c = std::max(s.a, 0); c <= std::min(s.b, w - 1); ++c) {
            sy += row[c].y;
            scb += row[c].cb;
            scr += row[c].cr;
            ++n;
          }
          continue;
        }
        // For a span -1 .. 1 at x = 10, column 11 enters and column 8 leaves. Each end has its own
        // test, because near a border only one of them may lie in the image.
        const int32_t in = x + s.b, out = x + s.a - 1;
        if (in >= 0 && in < w) {
          sy += row[in].y;
          scb += row[in].cb;
          scr += row[in].cr;
          ++n;
        }
        if (out >= 0 && out < w) {
          sy -= row[out].y;
          scb -= row[out].cb;
          scr -= row[out].cr;
          --n;
        }
      }
      int32_t qb, qr;
      if (x > 0 && y >= k && y <= h - k && x >= k && x <= w - k) {
        qb = InteriorChromaQuotient(scb, table, area);
        qr = InteriorChromaQuotient(scr, table, area);
      } else {
        // n is 0 where the whole window misses the image, hence the lower limit of 1.
        qb = scb / std::max(n, 1);
        qr = scr / std::max(n, 1);
      }
      const size_t o = static_cast<size_t>(y) * w + x;
      outY[o] = CompressLinearLuma(sy / static_cast<uint32_t>(std::max(n, 1)));
      outCb[o] = ClampChroma(qb);
      outCr[o] = ClampChroma(qr);
    }
  }
}

}  // namespace dmfoq
