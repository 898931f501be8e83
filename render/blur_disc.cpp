/*
 * Averages weighted samples over a disc around each pixel, in two forms. Both take a private copy
 * of the level's edge lists and derive the disc rows and the interior margin from it.
 * BlurLevelDisc turns the rows into segments for the shared window code, while
 * BlurLevelDiscSliding keeps running sums and a pixel count that it updates from one pixel to the
 * next. Both take the scene class from gSession.
 */
#include "render/blur_disc.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "api/session_state.h"
#include "render/gamma_tables.h"
#include "render/level_kernels.h"

namespace dmfoq {

namespace {

bool ValidDiscLevel(int32_t level) { return level >= 1 && level <= kEdgeOffsetLevels; }

// Rows of the disc as (enter, leave) pairs of the private copy.
uint32_t PairCount(const EdgeOffsetTables& lists, int32_t level) {
  // The smaller count is a valid bound for both lists, and the cap also fits the fixed step arrays
  // of the sliding form.
  const uint32_t n = std::min(lists.enterCount[level - 1], lists.leaveCount[level - 1]);
  return std::min<uint32_t>(n, kEdgeOffsetCapacity);
}

// Interior margin: the level radius plus one (2 level + 1 for the radii the
// tables give), widened if the lists reach further so that the unchecked
// interior reads always stay inside the image.
int32_t InteriorMargin(const EdgeOffsetTables& lists, int32_t level) {
  int32_t m = 2 * level + 1;
  const uint32_t n = PairCount(lists, level);
  for (uint32_t j = 0; j < n; ++j) {
    const EdgeOffset& e = lists.enter[level - 1][j];
    const EdgeOffset& l = lists.leave[level - 1][j];
    // Each term covers one side of the unchecked reads. With half-width 8 the leaving pixel is at
    // dx = -9 and the entering one at 8, so x = 9 reads column 0 and x = w - 9 reads column w - 1;
    // hence -l.dx goes without the + 1.
    m = std::max({m, std::abs(e.dy) + 1, e.dx + 1, -l.dx, std::abs(l.dy) + 1,
                  l.dx + l.third + 1});
  }
  return m;
}

}  // namespace

// level must already be valid, since it indexes the lists unchecked, and the caller must not hold
// EdgeListMutex, which is not recursive. The copy lets a blur go on without the lock while another
// call rebuilds the shared lists.
void CopyDiscEdgeOffsets(int32_t level, EdgeOffsetTables* out) {
  std::lock_guard<std::mutex> lock(EdgeListMutex);
  EdgeOffsetLists.enterCount[level - 1] = 0;
  EdgeOffsetLists.leaveCount[level - 1] = 0;
  BuildDiscEdgeOffsets(static_cast<uint32_t>(level));
  *out = EdgeOffsetLists;
}

void BlurLevelDisc(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr, uint8_t* outY,
                   uint8_t* outCb, uint8_t* outCr, const uint16_t* lumaWeight,
                   const uint16_t* chromaGain, const uint8_t* mask, int32_t w, int32_t h,
                   int32_t level) {
  assert(ValidDiscLevel(level));
  if (!ValidDiscLevel(level) || w <= 0 || h <= 0) return;
  EdgeOffsetTables lists;
  CopyDiscEdgeOffsets(level, &lists);

  WindowShape shape;
  const uint32_t pairs = PairCount(lists, level);
  for (uint32_t j = 0; j < pairs; ++j) {
    const EdgeOffset& l = lists.leave[level - 1][j];
    // A leave entry sits one column left of its disc row: dx = -3 with width 5 gives columns -2 ..
    // 2.
    shape.segments.push_back({l.dy, l.dx + 1, l.dx + l.third});
  }
  const int32_t m = InteriorMargin(lists, level);
  shape.interiorX0 = std::max(m, 1);
  // Both ends are inclusive. In an image narrower than 2 m the range is empty, and every pixel
  // divides by its own count.
  shape.interiorX1 = w - m;
  shape.interiorY0 = m;
  shape.interiorY1 = h - m;
  const uint32_t area = DiscKernelPixelCount(level);
  shape.interiorLumaDivisor = area;
  shape.chromaArea = area;
  BlurWindowSegments(yLin, cb, cr, outY, outCb, outCr, lumaWeight, chromaGain, mask, w, h,
                     gSession.SceneClass, shape);
}

void BlurLevelDiscSliding(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                          uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                          const uint16_t* lumaWeight, const uint16_t* chromaGain,
                          const uint8_t* mask, int32_t w, int32_t h, int32_t level) {
  assert(ValidDiscLevel(level));
  if (!ValidDiscLevel(level) || w <= 0 || h <= 0) return;
  const size_t count = static_cast<size_t>(w) * h;
  std::unique_ptr<WeightedSample[]> work(new WeightedSample[count]);
  // Weighting is done once up front, so a pixel leaving the window takes off exactly what it added
  // on entering.
  FillWeightedSamples(work.get(), yLin, cb, cr, lumaWeight, chromaGain, mask, count,
                      gSession.SceneClass);

  const uint32_t area = std::max(DiscKernelPixelCount(level), 1u);
  const DiscRun* runs = DiscRunTables[level - 1];
  const uint32_t runCount = runs ? DiscRunCount[level - 1] : 0;
  const uint16_t* table = DivisionTables[level - 1];

  EdgeOffsetTables lists;
  CopyDiscEdgeOffsets(level, &lists);
  const int32_t m = InteriorMargin(lists, level);
  const uint32_t L = PairCount(lists, level);
  const EdgeOffset* enter = lists.enter[level - 1];
  const EdgeOffset* leave = lists.leave[level - 1];
  int32_t pairStep[kEdgeOffsetCapacity];
  int32_t nextStep[kEdgeOffsetCapacity];
  for (uint32_t j = 0; j < L; ++j) {
    pairStep[j] = leave[j].third;
    // Leads from the leaving pixel of pair j to that of pair j + 1: one image row down plus the
    // change in dx, so w = 480 and dx going from -2 to -3 give 479. This relies on consecutive
    // pairs lying on consecutive rows.
    nextStep[j] = j + 1 < L ? w + leave[j + 1].dx - leave[j].dx : 0;
  }

  uint32_t sy = 0, rowSy = 0;
  int32_t scb = 0, scr = 0, n = 0, rowCb = 0, rowCr = 0, rowN = 0;
  auto addSpan = [&](int32_t row, int32_t c0, int32_t c1, int sign) {
    const WeightedSample* p = work.get() + static_cast<size_t>(row) * w;
    for (int32_t c = c0; c <= c1; ++c) {
      if (sign > 0) {
        sy += p[c].y;
        scb += p[c].cb;
        scr += p[c].cr;
      } else {
        sy -= p[c].y;
        scb -= p[c].cb;
        scr -= p[c].cr;
      }
    }
  };
  auto add = [&](size_t i) {
    sy += work[i].y;
    scb += work[i].cb;
    scr += work[i].cr;
  };
  auto sub = [&](size_t i) {
    sy -= work[i].y;
    scb -= work[i].cb;
    scr -= work[i].cr;
  };

  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      int32_t qb, qr;
      uint32_t divisor;
      if (x == 0) {
        if (y == 0) {
          sy = 0;
          scb = scr = n = 0;
          for (uint32_t k = 0; k < runCount; ++k) {
            const DiscRun& r = runs[k];
            // A run stands for columns x0 .. x0 + len - 1 over rows -hh .. hh, clipped here to the
            // image.
            const int32_t r0 = std::max<int32_t>(-r.hh, 0), r1 = std::min<int32_t>(r.hh, h - 1);
            const int32_t c0 = std::max<int32_t>(r.x0, 0);
            const int32_t c1 = std::min<int32_t>(r.x0 + r.len, w) - 1;
            for (int32_t row = r0; row <= r1; ++row) addSpan(row, c0, c1, +1);
            if (r1 >= r0 && c1 >= c0) n += (r1 - r0 + 1) * (c1 - c0 + 1);
          }
        } else {
          sy = rowSy;
          scb = rowCb;
          scr = rowCr;
          n = rowN;
          for (uint32_t k = 0; k < runCount; ++k) {
            const DiscRun& r = runs[k];
            const int32_t c0 = std::max<int32_t>(r.x0, 0);
            const int32_t c1 = std::min<int32_t>(r.x0 + r.len, w) - 1;
            if (c1 < c0) continue;
            // Moving down one row, a run gains row y + hh and loses row y - hh - 1: with hh = 2
            // and y = 3, row 5 enters and row 0 leaves.
            if (y + r.hh < h) {
              addSpan(y + r.hh, c0, c1, +1);
              n += c1 - c0 + 1;
            }
            if (y - r.hh - 1 >= 0) {
              addSpan(y - r.hh - 1, c0, c1, -1);
              n -= c1 - c0 + 1;
            }
          }
        }
        // Saved before x advances, because the next row starts from this column 0 window and not
        // from the last one of the row.
        rowSy = sy;
        rowCb = scb;
        rowCr = scr;
        rowN = n;
        divisor = static_cast<uint32_t>(std::max(n, 1));
        // The cast keeps the division signed; a negative chroma sum would otherwise be converted
        // to unsigned.
        qb = scb / static_cast<int32_t>(divisor);
        qr = scr / static_cast<int32_t>(divisor);
      } else if (y >= m && y <= h - m && x >= m && x <= w - m) {
        // Interior: every pixel of the pair lies inside, no bounds tests.
        size_t p = static_cast<size_t>(y + leave[0].dy) * w + (x + leave[0].dx);
        for (uint32_t j = 0; j < L; ++j) {
          add(p + pairStep[j]);
          sub(p);
          p += nextStep[j];
        }
        // Sets the count for the border pixels further right, which go on adding to and
        // subtracting from n.
        n = static_cast<int32_t>(area);
        divisor = area;
        qb = InteriorChromaQuotient(scb, table, area);
        qr = InteriorChromaQuotient(scr, table, area);
      } else {
        for (uint32_t j = 0; j < L; ++j) {
          const int32_t px = x + leave[j].dx, py = y + leave[j].dy;
          // A pixel outside the image was never added, so it must change neither the sums nor n.
          if (px >= 0 && px < w && py >= 0 && py < h) {
            sub(static_cast<size_t>(py) * w + px);
            --n;
          }
        }
        for (uint32_t j = 0; j < L; ++j) {
          const int32_t px = x + enter[j].dx, py = y + enter[j].dy;
          if (px >= 0 && px < w && py >= 0 && py < h) {
            add(static_cast<size_t>(py) * w + px);
            ++n;
          }
        }
        divisor = static_cast<uint32_t>(std::max(n, 1));
        qb = scb / static_cast<int32_t>(divisor);
        qr = scr / static_cast<int32_t>(divisor);
      }
      const size_t o = static_cast<size_t>(y) * w + x;
      outY[o] = CompressLinearLuma(sy / divisor);
      outCb[o] = ClampChroma(qb);
      outCr[o] = ClampChroma(qr);
    }
  }
}

}  // namespace dmfoq
