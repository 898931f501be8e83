#include "render/blur_window.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "render/gamma_tables.h"

namespace dmfoq {

namespace {

constexpr uint32_t kMaxLinearLuma = 4080;

// Largest divisor for the float quotients: the numerators are limited to
// 4081 d (luma) and 256 d (chroma), which must stay below 2^24 to be exact.
constexpr uint32_t kMaxFloatDivisor = 4096;

// CompressLinearLuma for every quotient 0 .. 4080.
struct CompressLut {
  uint8_t v[kMaxLinearLuma + 1];
  CompressLut() {
    for (uint32_t i = 0; i <= kMaxLinearLuma; ++i) v[i] = CompressLinearLuma(i);
  }
};
const CompressLut kCompressLut;

// ---------------------------------------------------------------------------
// The window as column terms.

// Window rows t .. u (inclusive) of one column offset.
struct ColumnSpan {
  int32_t t, u;
};

struct ColumnTerm {
  int32_t dx;
  int32_t span;  // index into WindowPlan::spans
};

struct WindowPlan {
  std::vector<ColumnSpan> spans;
  std::vector<uint32_t> uses;  // terms per span
  std::vector<ColumnTerm> terms;
  int32_t dxMin = 0, dxMax = 0;  // column offsets of the terms
  int32_t tMin = 0, uMax = 0;    // row offsets of the spans
  uint32_t pixels = 0;           // window pixels, with multiplicity
};

// Turns the row segments into vertical spans per column offset. A pixel that
// several segments cover counts that many times, as in the segment sums: a
// column is split into layers (rows covered at least once, at least twice,
// ...) and each layer into maximal runs of rows. Offsets that can reach no
// pixel of a w x h image are dropped first.
WindowPlan BuildWindowPlan(const std::vector<WindowSegment>& segments, int32_t w, int32_t h) {
  WindowPlan plan;
  std::vector<WindowSegment> clipped;
  for (const WindowSegment& s : segments) {
    if (s.dy <= -h || s.dy >= h) continue;
    const int32_t a = std::max(s.a, 1 - w), b = std::min(s.b, w - 1);
    if (a <= b) clipped.push_back({s.dy, a, b});
  }
  if (clipped.empty()) return plan;
  int32_t x0 = clipped[0].a, x1 = clipped[0].b, y0 = clipped[0].dy, y1 = clipped[0].dy;
  for (const WindowSegment& s : clipped) {
    x0 = std::min(x0, s.a);
    x1 = std::max(x1, s.b);
    y0 = std::min(y0, s.dy);
    y1 = std::max(y1, s.dy);
  }
  const size_t cols = static_cast<size_t>(x1 - x0 + 1), rows = static_cast<size_t>(y1 - y0 + 1);
  std::vector<uint32_t> cover(cols * rows, 0);  // [dx][dy]
  for (const WindowSegment& s : clipped) {
    for (int32_t dx = s.a; dx <= s.b; ++dx) ++cover[(dx - x0) * rows + (s.dy - y0)];
  }
  std::map<std::pair<int32_t, int32_t>, int32_t> spanIndex;
  plan.dxMin = x1;
  plan.dxMax = x0;
  plan.tMin = y1;
  plan.uMax = y0;
  for (int32_t dx = x0; dx <= x1; ++dx) {
    const uint32_t* c = cover.data() + (dx - x0) * rows;
    const uint32_t layers = *std::max_element(c, c + rows);
    for (uint32_t layer = 1; layer <= layers; ++layer) {
      for (size_t i = 0; i < rows;) {
        if (c[i] < layer) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j + 1 < rows && c[j + 1] >= layer) ++j;
        const int32_t t = static_cast<int32_t>(i) + y0, u = static_cast<int32_t>(j) + y0;
        auto it = spanIndex.find({t, u});
        if (it == spanIndex.end()) {
          it = spanIndex.emplace(std::make_pair(t, u), static_cast<int32_t>(plan.spans.size()))
                   .first;
          plan.spans.push_back({t, u});
          plan.uses.push_back(0);
        }
        ++plan.uses[it->second];
        plan.terms.push_back({dx, it->second});
        plan.pixels += static_cast<uint32_t>(u - t + 1);
        plan.dxMin = std::min(plan.dxMin, dx);
        plan.dxMax = std::max(plan.dxMax, dx);
        plan.tMin = std::min(plan.tMin, t);
        plan.uMax = std::max(plan.uMax, u);
        i = j + 1;
      }
    }
  }
  return plan;
}

// ---------------------------------------------------------------------------
// Row functions. Sums wrap modulo 2^32 (chroma as two's complement).

// Vertical prefix of weighted luma: cur = prev + sample.
void PrefixLumaRow(const uint16_t* __restrict yLin, const uint16_t* __restrict lumaWeight,
                   const uint8_t* __restrict mask, const uint32_t* __restrict prev,
                   uint32_t* __restrict cur, int32_t w) {
  for (int32_t x = 0; x < w; ++x) {
    const uint32_t weighted = static_cast<uint32_t>(lumaWeight[x]) * yLin[x];
    cur[x] = prev[x] + (mask[x] != 0 ? weighted : static_cast<uint32_t>(yLin[x]));
  }
}

// Vertical prefix of weighted chroma, the gain taken modulo 2^16.
void PrefixChromaRow(const uint8_t* __restrict c, const uint16_t* __restrict gain,
                     const uint8_t* __restrict mask, bool useGain,
                     const uint32_t* __restrict prev, uint32_t* __restrict cur, int32_t w) {
  if (!useGain) {
    for (int32_t x = 0; x < w; ++x) cur[x] = prev[x] + c[x];
    return;
  }
  for (int32_t x = 0; x < w; ++x) {
    const uint16_t g = static_cast<uint16_t>(static_cast<uint32_t>(gain[x]) *
                                                 static_cast<uint16_t>(c[x] - 128u) +
                                             128u);
    const int32_t weighted = static_cast<int16_t>(g);
    cur[x] = prev[x] + static_cast<uint32_t>(mask[x] != 0 ? weighted : c[x]);
  }
}

void DiffRows(uint32_t* __restrict o, const uint32_t* __restrict a, const uint32_t* __restrict b,
              int32_t n) {
  for (int32_t x = 0; x < n; ++x) o[x] = a[x] - b[x];
}

enum class Acc { kSet, kAdd, kSub };

template <Acc M>
inline void Put(uint32_t* o, uint32_t s) {
  if (M == Acc::kSet) *o = s;
  if (M == Acc::kAdd) *o += s;
  if (M == Acc::kSub) *o -= s;
}

template <Acc M>
void Rows8(uint32_t* __restrict o, const uint32_t* __restrict a, const uint32_t* __restrict b,
           const uint32_t* __restrict c, const uint32_t* __restrict d,
           const uint32_t* __restrict e, const uint32_t* __restrict f,
           const uint32_t* __restrict g, const uint32_t* __restrict h, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    Put<M>(o + x, ((a[x] + b[x]) + (c[x] + d[x])) + ((e[x] + f[x]) + (g[x] + h[x])));
  }
}

template <Acc M>
void Rows4(uint32_t* __restrict o, const uint32_t* __restrict a, const uint32_t* __restrict b,
           const uint32_t* __restrict c, const uint32_t* __restrict d, int32_t n) {
  for (int32_t x = 0; x < n; ++x) Put<M>(o + x, (a[x] + b[x]) + (c[x] + d[x]));
}

template <Acc M>
void Rows2(uint32_t* __restrict o, const uint32_t* __restrict a, const uint32_t* __restrict b,
           int32_t n) {
  for (int32_t x = 0; x < n; ++x) Put<M>(o + x, a[x] + b[x]);
}

template <Acc M>
void Rows1(uint32_t* __restrict o, const uint32_t* __restrict a, int32_t n) {
  for (int32_t x = 0; x < n; ++x) Put<M>(o + x, a[x]);
}

// Adds (kAdd, or stores with kSet) or subtracts the rows p[0 .. count - 1].
template <Acc M>
void AccumulateRows(uint32_t* o, const uint32_t* const* p, size_t count, int32_t n, bool* set) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint32_t* const* q = p + i;
    if (*set) {
      Rows8<M>(o, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], n);
    } else {
      Rows8<Acc::kSet>(o, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], n);
      *set = true;
    }
  }
  for (; i + 4 <= count; i += 4) {
    const uint32_t* const* q = p + i;
    if (*set) {
      Rows4<M>(o, q[0], q[1], q[2], q[3], n);
    } else {
      Rows4<Acc::kSet>(o, q[0], q[1], q[2], q[3], n);
      *set = true;
    }
  }
  for (; i + 2 <= count; i += 2) {
    if (*set) {
      Rows2<M>(o, p[i], p[i + 1], n);
    } else {
      Rows2<Acc::kSet>(o, p[i], p[i + 1], n);
      *set = true;
    }
  }
  for (; i < count; ++i) {
    if (*set) {
      Rows1<M>(o, p[i], n);
    } else {
      Rows1<Acc::kSet>(o, p[i], n);
      *set = true;
    }
  }
}

// o = sum of the plus rows - sum of the minus rows.
void SumRows(uint32_t* o, const std::vector<const uint32_t*>& plus,
             const std::vector<const uint32_t*>& minus, int32_t n) {
  bool set = false;
  AccumulateRows<Acc::kAdd>(o, plus.data(), plus.size(), n, &set);
  if (!set && !minus.empty()) {
    std::fill(o, o + n, 0u);
    set = true;
  }
  AccumulateRows<Acc::kSub>(o, minus.data(), minus.size(), n, &set);
  if (!set) std::fill(o, o + n, 0u);
}

// Quotients by float division. For 0 <= n < 2^24 and 1 <= d <= 4096 the
// product n * (1 / d), both rounded to float, is within 2^-22 n / d of n / d,
// so its truncation is floor(n / d) or one off it; the remainder n - q d,
// exact in float, tells which and corrects it.
inline int32_t FloorQuotient(float n, float d, float reciprocal) {
  int32_t q = static_cast<int32_t>(n * reciprocal);
  const float rem = n - static_cast<float>(q) * d;
  q += static_cast<int32_t>(rem >= d) - static_cast<int32_t>(rem < 0.0f);
  return q;
}

// Luma: floor(min(s, 4081 d) / d) limited to 4080.
void LumaQuotientRow(const uint32_t* __restrict s, const float* __restrict d,
                     const float* __restrict reciprocal, uint16_t* __restrict q, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    const float v = std::min(static_cast<float>(s[x]), 4081.0f * d[x]);
    q[x] = static_cast<uint16_t>(
        std::min(FloorQuotient(v, d[x], reciprocal[x]), static_cast<int32_t>(kMaxLinearLuma)));
  }
}

// Chroma: the sum (signed) limited to 0 .. 256 d, divided, limited to 255.
// Truncation toward zero and the clamp to 0 agree on negative sums.
void ChromaQuotientRow(const uint32_t* __restrict s, const float* __restrict d,
                       const float* __restrict reciprocal, uint8_t* __restrict q, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    const float v = std::min(std::max(static_cast<float>(static_cast<int32_t>(s[x])), 0.0f),
                             256.0f * d[x]);
    q[x] = static_cast<uint8_t>(std::min(FloorQuotient(v, d[x], reciprocal[x]), 255));
  }
}

// The same quotients by integer division, for divisors beyond the float range.
void ExactQuotientRow(const uint32_t* sy, const uint32_t* scb, const uint32_t* scr,
                      const uint32_t* dl, const uint32_t* dc, uint16_t* lumaQ, uint8_t* ob,
                      uint8_t* orr, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    const uint32_t l = dl[x];
    const int64_t c = dc[x];
    lumaQ[x] = static_cast<uint16_t>(std::min(sy[x] / l, kMaxLinearLuma));
    ob[x] = ClampChroma(static_cast<int32_t>(static_cast<int32_t>(scb[x]) / c));
    orr[x] = ClampChroma(static_cast<int32_t>(static_cast<int32_t>(scr[x]) / c));
  }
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

void BlurWindowSegments(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                        uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                        const uint16_t* lumaWeight, const uint16_t* chromaGain,
                        const uint8_t* mask, int32_t w, int32_t h, uint16_t sceneClass,
                        const WindowShape& shape) {
  if (w <= 0 || h <= 0) return;
  const bool useChromaGain = sceneClass != 0;
  const WindowPlan plan = BuildWindowPlan(shape.segments, w, h);
  const size_t nSpans = plan.spans.size();

  // Prefix rows carry a zero margin wide enough for every column offset, so
  // columns outside the image add nothing.
  const int32_t pad = std::max({0, -plan.dxMin, plan.dxMax});
  const size_t wp = static_cast<size_t>(w) + 2 * static_cast<size_t>(pad);
  // Rows y + tMin - 1 .. y + uMax of the vertical prefix sums; row -1 is zero.
  const int32_t ringRows = plan.uMax - plan.tMin + 2;
  std::vector<uint32_t> ring(3 * static_cast<size_t>(ringRows) * wp, 0u);
  const std::vector<uint32_t> zeroRow(wp, 0u);
  auto prefixRow = [&](int32_t row, int channel) -> const uint32_t* {
    if (row < 0) return zeroRow.data();
    return ring.data() + (static_cast<size_t>(channel) * ringRows + row % ringRows) * wp;
  };
  auto writableRow = [&](int32_t row, int channel) {
    return ring.data() + (static_cast<size_t>(channel) * ringRows + row % ringRows) * wp + pad;
  };

  // One column-sum row per span that several terms share; a span of a single
  // term is read from the prefix rows directly.
  std::vector<int32_t> sharedSlot(nSpans, -1);
  int32_t sharedCount = 0;
  for (size_t k = 0; k < nSpans; ++k) {
    if (plan.uses[k] >= 2) sharedSlot[k] = sharedCount++;
  }
  std::vector<uint32_t> columnSums(static_cast<size_t>(sharedCount) * wp, 0u);

  std::vector<uint32_t> sums(3 * static_cast<size_t>(w));
  std::vector<uint16_t> lumaQ(w);
  // Per-pixel divisors of one row: float divisor and reciprocal for luma and
  // chroma, or plain integers where the float quotients would not be exact.
  const uint32_t lumaDivisor = std::max(shape.interiorLumaDivisor, 1u);
  const uint32_t chromaDivisor = std::max(shape.chromaArea, 1u);
  const uint32_t maxDivisor = std::max({plan.pixels, lumaDivisor, chromaDivisor});
  const bool floatQuotients = maxDivisor <= kMaxFloatDivisor;
  std::vector<float> reciprocal(floatQuotients ? maxDivisor + 1 : 1, 0.0f);
  for (size_t d = 1; d < reciprocal.size(); ++d) reciprocal[d] = 1.0f / static_cast<float>(d);
  std::vector<float> divisors(floatQuotients ? 4 * static_cast<size_t>(w) : 0);
  std::vector<uint32_t> exactDivisors(floatQuotients ? 0 : 2 * static_cast<size_t>(w));
  auto setDivisors = [&](int32_t x0, int32_t x1, uint32_t dLuma, uint32_t dChroma) {
    if (x1 <= x0) return;
    if (floatQuotients) {
      float* d = divisors.data();
      std::fill(d + x0, d + x1, static_cast<float>(dLuma));
      std::fill(d + w + x0, d + w + x1, reciprocal[dLuma]);
      std::fill(d + 2 * w + x0, d + 2 * w + x1, static_cast<float>(dChroma));
      std::fill(d + 3 * w + x0, d + 3 * w + x1, reciprocal[dChroma]);
    } else {
      std::fill(exactDivisors.data() + x0, exactDivisors.data() + x1, dLuma);
      std::fill(exactDivisors.data() + w + x0, exactDivisors.data() + w + x1, dChroma);
    }
  };

  std::vector<int32_t> hiRow(nSpans), loRow(nSpans), rowsIn(nSpans);
  std::vector<const uint32_t*> plus, minus;
  plus.reserve(plan.terms.size());
  minus.reserve(plan.terms.size());

  int32_t built = 0;  // prefix rows 0 .. built - 1 are (or were) in the ring
  for (int32_t y = 0; y < h; ++y) {
    for (; built < h && built <= y + plan.uMax; ++built) {
      const size_t off = static_cast<size_t>(built) * w;
      PrefixLumaRow(yLin + off, lumaWeight + off, mask + off, prefixRow(built - 1, 0) + pad,
                    writableRow(built, 0), w);
      PrefixChromaRow(cb + off, chromaGain + off, mask + off, useChromaGain,
                      prefixRow(built - 1, 1) + pad, writableRow(built, 1), w);
      PrefixChromaRow(cr + off, chromaGain + off, mask + off, useChromaGain,
                      prefixRow(built - 1, 2) + pad, writableRow(built, 2), w);
    }
    // Rows of span k inside the image: prefix rows hi minus lo, the row
    // indices clamped to -1 .. h - 1.
    uint32_t fullCount = 0;
    for (size_t k = 0; k < nSpans; ++k) {
      hiRow[k] = std::min(std::max(y + plan.spans[k].u, -1), h - 1);
      loRow[k] = std::min(std::max(y + plan.spans[k].t - 1, -1), h - 1);
      rowsIn[k] = hiRow[k] - loRow[k];
    }
    for (const ColumnTerm& t : plan.terms) fullCount += static_cast<uint32_t>(rowsIn[t.span]);

    for (int channel = 0; channel < 3; ++channel) {
      for (size_t k = 0; k < nSpans; ++k) {
        if (sharedSlot[k] < 0) continue;
        DiffRows(columnSums.data() + sharedSlot[k] * wp + pad, prefixRow(hiRow[k], channel) + pad,
                 prefixRow(loRow[k], channel) + pad, w);
      }
      plus.clear();
      minus.clear();
      for (const ColumnTerm& t : plan.terms) {
        const int32_t k = t.span;
        if (sharedSlot[k] >= 0) {
          plus.push_back(columnSums.data() + sharedSlot[k] * wp + pad + t.dx);
        } else {
          plus.push_back(prefixRow(hiRow[k], channel) + pad + t.dx);
          minus.push_back(prefixRow(loRow[k], channel) + pad + t.dx);
        }
      }
      SumRows(sums.data() + channel * static_cast<size_t>(w), plus, minus, w);
    }

    // Interior columns of an interior row share one pair of divisors; every
    // other pixel divides by its own in-image window count, which is
    // fullCount wherever every column offset lands inside the image.
    const bool interiorRow = y >= shape.interiorY0 && y <= shape.interiorY1;
    const int32_t ix0 = interiorRow ? std::min(std::max(shape.interiorX0, 0), w) : w;
    const int32_t ix1 = interiorRow ? std::max(std::min(shape.interiorX1 + 1, w), ix0) : w;
    const int32_t fx0 = -plan.dxMin, fx1 = w - 1 - plan.dxMax;  // full columns, inclusive
    auto countAt = [&](int32_t x) {
      if (x >= fx0 && x <= fx1) return fullCount;
      uint32_t n = 0;
      for (const ColumnTerm& t : plan.terms) {
        if (x + t.dx >= 0 && x + t.dx < w) n += static_cast<uint32_t>(rowsIn[t.span]);
      }
      return n;
    };
    auto border = [&](int32_t x0, int32_t x1) {
      for (int32_t x = x0; x < x1; ++x) {
        const uint32_t d = std::max(countAt(x), 1u);
        setDivisors(x, x + 1, d, d);
      }
    };
    // Full columns outside the interior run share fullCount.
    const int32_t f0 = std::max(fx0, 0), f1 = std::min(fx1 + 1, w);
    const uint32_t fullDivisor = std::max(fullCount, 1u);
    auto outside = [&](int32_t a, int32_t b) {
      const int32_t m0 = std::min(std::max(f0, a), b);
      const int32_t m1 = std::max(std::min(f1, b), m0);
      border(a, m0);
      setDivisors(m0, m1, fullDivisor, fullDivisor);
      border(m1, b);
    };
    outside(0, ix0);
    setDivisors(ix0, ix1, lumaDivisor, chromaDivisor);
    outside(ix1, w);

    uint8_t* oy = outY + static_cast<size_t>(y) * w;
    uint8_t* ob = outCb + static_cast<size_t>(y) * w;
    uint8_t* orr = outCr + static_cast<size_t>(y) * w;
    const uint32_t* sy = sums.data();
    const uint32_t* scb = sy + w;
    const uint32_t* scr = scb + w;
    if (floatQuotients) {
      const float* d = divisors.data();
      LumaQuotientRow(sy, d, d + w, lumaQ.data(), w);
      ChromaQuotientRow(scb, d + 2 * w, d + 3 * w, ob, w);
      ChromaQuotientRow(scr, d + 2 * w, d + 3 * w, orr, w);
    } else {
      ExactQuotientRow(sy, scb, scr, exactDivisors.data(), exactDivisors.data() + w,
                       lumaQ.data(), ob, orr, w);
    }
    for (int32_t x = 0; x < w; ++x) oy[x] = kCompressLut.v[lumaQ[x]];
  }
}

}  // namespace dmfoq
