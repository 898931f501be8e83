#include "render/blur_window.h"

#include <algorithm>
#include <cstdlib>

#include "render/gamma_tables.h"

namespace dmfoq {

namespace {

constexpr uint32_t kMaxLinearLuma = 4080;

// CompressLinearLuma for every quotient 0 .. 4080.
struct CompressLut {
  uint8_t v[kMaxLinearLuma + 1];
  CompressLut() {
    for (uint32_t i = 0; i <= kMaxLinearLuma; ++i) v[i] = CompressLinearLuma(i);
  }
};
const CompressLut kCompressLut;

// Prefix sums of one weighted row: P[0] = 0, P[x + 1] = P[x] + sample x,
// modulo 2^32 (chroma as two's complement), so a segment sum is P[hi] - P[lo].
void PrefixRow(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
               const uint16_t* lumaWeight, const uint16_t* chromaGain, const uint8_t* mask,
               int32_t w, bool useChromaGain, uint32_t* py, uint32_t* pcb, uint32_t* pcr) {
  uint32_t sy = 0, scb = 0, scr = 0;
  py[0] = pcb[0] = pcr[0] = 0;
  for (int32_t x = 0; x < w; ++x) {
    const WeightedSample s =
        WeighSample(yLin[x], cb[x], cr[x], lumaWeight[x], chromaGain[x], mask[x], useChromaGain);
    sy += s.y;
    scb += static_cast<uint32_t>(static_cast<int32_t>(s.cb));
    scr += static_cast<uint32_t>(static_cast<int32_t>(s.cr));
    py[x + 1] = sy;
    pcb[x + 1] = scb;
    pcr[x + 1] = scr;
  }
}

// Adds one segment of one prefix row to the row sums of every output column.
void AccumulateSegment(const uint32_t* py, const uint32_t* pcb, const uint32_t* pcr, int32_t a,
                       int32_t b, int32_t w, uint32_t* sy, uint32_t* scb, uint32_t* scr) {
  // Columns whose segment lies wholly inside the row: x + a >= 0, x + b < w.
  const int32_t xs = std::min(std::max(0, -a), w);
  const int32_t xe = std::max(std::min(w, w - b), xs);
  auto clipped = [&](int32_t x) {
    const int32_t lo = std::max(x + a, 0);
    const int32_t hi = std::min(x + b + 1, w);
    if (hi <= lo) return;
    sy[x] += py[hi] - py[lo];
    scb[x] += pcb[hi] - pcb[lo];
    scr[x] += pcr[hi] - pcr[lo];
  };
  for (int32_t x = 0; x < xs; ++x) clipped(x);
  const uint32_t* ya = py + (xs + a);
  const uint32_t* yb = py + (xs + b + 1);
  const uint32_t* ba = pcb + (xs + a);
  const uint32_t* bb = pcb + (xs + b + 1);
  const uint32_t* ra = pcr + (xs + a);
  const uint32_t* rb = pcr + (xs + b + 1);
  uint32_t* oy = sy + xs;
  uint32_t* ob = scb + xs;
  uint32_t* orr = scr + xs;
  const int32_t n = xe - xs;
  for (int32_t i = 0; i < n; ++i) {
    oy[i] += yb[i] - ya[i];
    ob[i] += bb[i] - ba[i];
    orr[i] += rb[i] - ra[i];
  }
  for (int32_t x = xe; x < w; ++x) clipped(x);
}

uint32_t WindowCount(const std::vector<WindowSegment>& segments, int32_t x, int32_t y, int32_t w,
                     int32_t h) {
  uint32_t count = 0;
  for (const WindowSegment& s : segments) {
    const int32_t yy = y + s.dy;
    if (yy < 0 || yy >= h || s.a > s.b) continue;
    const int32_t lo = std::max(x + s.a, 0);
    const int32_t hi = std::min(x + s.b + 1, w);
    if (hi > lo) count += static_cast<uint32_t>(hi - lo);
  }
  return count;
}


// Quotients of columns x0 .. x1 - 1 with one luma and one chroma divisor.
void QuotientsRun(const uint32_t* sy, const uint32_t* scb, const uint32_t* scr, int32_t x0,
                  int32_t x1, uint32_t lumaDivisor, uint32_t chromaDivisor, uint16_t* lumaQ,
                  uint8_t* ob, uint8_t* orr) {
  const float dl = static_cast<float>(lumaDivisor), dc = static_cast<float>(chromaDivisor);
  const uint32_t lumaLimit = (kMaxLinearLuma + 1) * lumaDivisor;
  const int32_t chromaLimit = static_cast<int32_t>(256 * chromaDivisor);
  for (int32_t x = x0; x < x1; ++x) {
    const int32_t n = static_cast<int32_t>(std::min(sy[x], lumaLimit));
    const int32_t q = static_cast<int32_t>(static_cast<float>(n) / dl);
    lumaQ[x] = static_cast<uint16_t>(std::min(q, static_cast<int32_t>(kMaxLinearLuma)));
    const int32_t vb = std::min(std::max(static_cast<int32_t>(scb[x]), 0), chromaLimit);
    const int32_t vr = std::min(std::max(static_cast<int32_t>(scr[x]), 0), chromaLimit);
    ob[x] = static_cast<uint8_t>(std::min(static_cast<int32_t>(static_cast<float>(vb) / dc), 255));
    orr[x] = static_cast<uint8_t>(std::min(static_cast<int32_t>(static_cast<float>(vr) / dc), 255));
  }
}

void QuotientsAt(const uint32_t* sy, const uint32_t* scb, const uint32_t* scr, int32_t x,
                 uint32_t lumaDivisor, uint32_t chromaDivisor, uint16_t* lumaQ, uint8_t* ob,
                 uint8_t* orr) {
  QuotientsRun(sy, scb, scr, x, x + 1, lumaDivisor, chromaDivisor, lumaQ, ob, orr);
}

}  // namespace

void FillWeightedSamples(WeightedSample* out, const uint16_t* yLin, const uint8_t* cb,
                         const uint8_t* cr, const uint16_t* lumaWeight,
                         const uint16_t* chromaGain, const uint8_t* mask, size_t count,
                         uint16_t sceneClass) {
  const bool useChromaGain = sceneClass != 0;
  for (size_t i = 0; i < count; ++i) {
    out[i] = WeighSample(yLin[i], cb[i], cr[i], lumaWeight[i], chromaGain[i], mask[i],
                         useChromaGain);
  }
}

// Quotients by float division: for 0 <= n and n + d < 2^24 the correctly
// rounded float quotient never reaches the next integer, so truncating it
// gives floor(n / d). Luma numerators are limited to 4081 d first (the
// quotient is limited to 4080 anyway), chroma ones to 256 d (limited to 255),
// which keeps n + d below 2^24 for every window of up to 4000 pixels.
void BlurWindowSegments(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                        uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                        const uint16_t* lumaWeight, const uint16_t* chromaGain,
                        const uint8_t* mask, int32_t w, int32_t h, uint16_t sceneClass,
                        const WindowShape& shape) {
  if (w <= 0 || h <= 0) return;
  const bool useChromaGain = sceneClass != 0;
  int32_t radius = 0;
  for (const WindowSegment& s : shape.segments) radius = std::max(radius, std::abs(s.dy));
  const int32_t ringRows = 2 * radius + 1;
  const size_t stride = static_cast<size_t>(w) + 1;

  std::vector<uint32_t> ring(3 * ringRows * stride);
  std::vector<uint32_t> sums(3 * static_cast<size_t>(w));
  std::vector<uint16_t> lumaQ(w);
  uint32_t* sy = sums.data();
  uint32_t* scb = sy + w;
  uint32_t* scr = scb + w;
  auto ringRow = [&](int32_t yy, int channel) {
    return ring.data() + (static_cast<size_t>(yy % ringRows) * 3 + channel) * stride;
  };

  int32_t built = 0;  // prefix rows 0 .. built - 1 are (or were) in the ring
  for (int32_t y = 0; y < h; ++y) {
    for (; built < h && built <= y + radius; ++built) {
      const size_t off = static_cast<size_t>(built) * w;
      PrefixRow(yLin + off, cb + off, cr + off, lumaWeight + off, chromaGain + off, mask + off,
                w, useChromaGain, ringRow(built, 0), ringRow(built, 1), ringRow(built, 2));
    }
    std::fill(sums.begin(), sums.end(), 0u);
    for (const WindowSegment& s : shape.segments) {
      const int32_t yy = y + s.dy;
      if (yy < 0 || yy >= h || s.a > s.b) continue;
      AccumulateSegment(ringRow(yy, 0), ringRow(yy, 1), ringRow(yy, 2), s.a, s.b, w, sy, scb,
                        scr);
    }

    // Interior columns of an interior row share one pair of divisors; every
    // other pixel divides by its own in-image window count.
    const bool interiorRow = y >= shape.interiorY0 && y <= shape.interiorY1;
    const int32_t ix0 = interiorRow ? std::min(std::max(shape.interiorX0, 0), w) : w;
    const int32_t ix1 = interiorRow ? std::max(std::min(shape.interiorX1 + 1, w), ix0) : w;
    uint8_t* oy = outY + static_cast<size_t>(y) * w;
    uint8_t* ob = outCb + static_cast<size_t>(y) * w;
    uint8_t* orr = outCr + static_cast<size_t>(y) * w;
    auto border = [&](int32_t x) {
      const uint32_t d = std::max(WindowCount(shape.segments, x, y, w, h), 1u);
      QuotientsAt(sy, scb, scr, x, d, d, lumaQ.data(), ob, orr);
    };
    for (int32_t x = 0; x < ix0; ++x) border(x);
    QuotientsRun(sy, scb, scr, ix0, ix1, shape.interiorLumaDivisor, shape.chromaArea,
                 lumaQ.data(), ob, orr);
    for (int32_t x = ix1; x < w; ++x) border(x);
    for (int32_t x = 0; x < w; ++x) oy[x] = kCompressLut.v[lumaQ[x]];
  }
}

}  // namespace dmfoq
