#include "render/blur_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "render/gamma_tables.h"
#include "resample/scale_row.h"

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

// ---------------------------------------------------------------------------
// The window as column terms.

// Row loads per output sample of the ways a span's columns can be read (a
// store counted as free, which matched the timings): straight from the
// prefix rows, two loads per column; from a row of the span's column sums
// built for each output row (two loads), one per column; from a row of the
// sums of two neighbouring columns (four loads), one per pair. Sharing
// spans of two columns made the pattern blurs about 8% slower, of three or
// four ran alike (AMD EPYC Zen 3 VM, level 4, 480 x 360); pairs took the
// six-point star there from 1.07 to 1.01 ms.
constexpr uint32_t kDirectLoads = 2;
constexpr uint32_t kSumsRowLoads = 2;
constexpr uint32_t kPairsRowLoads = 4;

// Window rows t .. u (inclusive) of one column offset.
struct ColumnSpan {
  int32_t t, u;
};

struct ColumnTerm {
  int32_t dx;
  int32_t span;  // index into WindowPlan::spans
  int32_t sign;  // +1 adds the span's rows, -1 takes them away
};

struct WindowPlan {
  std::vector<ColumnSpan> spans;
  std::vector<ColumnTerm> terms;
  int32_t dxMin = 0, dxMax = 0;  // column offsets of the terms
  int32_t tMin = 0, uMax = 0;    // row offsets of the spans
  uint32_t pixels = 0;           // window pixels, with multiplicity

  void Add(int32_t dx, int32_t t, int32_t u, int32_t sign) {
    int32_t k = 0;
    while (k < static_cast<int32_t>(spans.size()) && (spans[k].t != t || spans[k].u != u)) ++k;
    if (k == static_cast<int32_t>(spans.size())) {
      spans.push_back({t, u});
    }
    terms.push_back({dx, k, sign});
    pixels += static_cast<uint32_t>(sign * (u - t + 1));
    if (terms.size() == 1) {
      dxMin = dxMax = dx;
      tMin = t;
      uMax = u;
    }
    dxMin = std::min(dxMin, dx);
    dxMax = std::max(dxMax, dx);
    tMin = std::min(tMin, t);
    uMax = std::max(uMax, u);
  }

  uint32_t Cost() const;
};

// How the terms of one span are read.
struct SpanReads {
  enum Mode { kDirect, kSums, kPairs } mode = kDirect;
  bool sumsRow = false;  // kPairs with columns left over also builds the sums row
  uint32_t loads = 0;
  // Per term index of the span: 0 a column read alone, 1 the first column
  // of a pair (dx, dx + 1) read from the pairs row, 2 its second column.
  std::vector<std::pair<size_t, int>> roles;
};

// The cheapest way for span k: pairs are taken greedily along each run of
// neighbouring columns of the same sign (a column the span covers twice is
// two terms and pairs at most once).
SpanReads PlanSpanReads(const std::vector<ColumnTerm>& terms, int32_t k) {
  std::vector<std::pair<std::pair<int32_t, int32_t>, size_t>> cols;  // ((sign, dx), term)
  for (size_t i = 0; i < terms.size(); ++i) {
    if (terms[i].span == k) cols.push_back({{terms[i].sign, terms[i].dx}, i});
  }
  std::sort(cols.begin(), cols.end());
  SpanReads paired, best;
  uint32_t pairs = 0, singles = 0;
  for (size_t i = 0; i < cols.size();) {
    size_t j = i + 1;  // the next term of the same sign one column on
    while (j < cols.size() && cols[j].first == cols[i].first) ++j;
    if (j < cols.size() && cols[j].first.first == cols[i].first.first &&
        cols[j].first.second == cols[i].first.second + 1) {
      paired.roles.push_back({cols[i].second, 1});
      paired.roles.push_back({cols[j].second, 2});
      cols.erase(cols.begin() + static_cast<std::ptrdiff_t>(j));
      ++pairs;
    } else {
      paired.roles.push_back({cols[i].second, 0});
      ++singles;
    }
    ++i;
  }
  const uint32_t uses = pairs * 2 + singles;
  for (const auto& r : paired.roles) best.roles.push_back({r.first, 0});
  best.loads = kDirectLoads * uses;
  if (kSumsRowLoads + uses < best.loads) {
    best.mode = SpanReads::kSums;
    best.loads = kSumsRowLoads + uses;
  }
  paired.mode = SpanReads::kPairs;
  paired.sumsRow = singles != 0;
  paired.loads = kPairsRowLoads + pairs + (paired.sumsRow ? kSumsRowLoads + singles : 0u);
  return pairs != 0 && paired.loads < best.loads ? paired : best;
}

uint32_t WindowPlan::Cost() const {
  uint32_t c = 0;
  for (size_t k = 0; k < spans.size(); ++k) {
    c += PlanSpanReads(terms, static_cast<int32_t>(k)).loads;
  }
  return c;
}

// Turns the row segments into vertical spans per column offset. A pixel that
// several segments cover counts that many times, as in the segment sums: a
// column is split into layers (rows covered at least once, at least twice,
// ...) and each layer into maximal runs of rows. A column of single cover
// with gaps can instead take its whole height less the gaps, which shares
// spans better between the columns of a star; the cheaper plan is kept.
// Offsets that can reach no pixel of a w x h image are dropped first.
WindowPlan BuildWindowPlan(const std::vector<WindowSegment>& segments, int32_t w, int32_t h) {
  std::vector<WindowSegment> clipped;
  for (const WindowSegment& s : segments) {
    if (s.dy <= -h || s.dy >= h) continue;
    const int32_t a = std::max(s.a, 1 - w), b = std::min(s.b, w - 1);
    if (a <= b) clipped.push_back({s.dy, a, b});
  }
  if (clipped.empty()) return WindowPlan();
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
  WindowPlan byRuns, byHulls;
  for (int32_t dx = x0; dx <= x1; ++dx) {
    const uint32_t* c = cover.data() + (dx - x0) * rows;
    const uint32_t layers = *std::max_element(c, c + rows);
    std::vector<ColumnSpan> runs;
    for (uint32_t layer = 1; layer <= layers; ++layer) {
      for (size_t i = 0; i < rows;) {
        if (c[i] < layer) {
          ++i;
          continue;
        }
        size_t j = i;
        while (j + 1 < rows && c[j + 1] >= layer) ++j;
        runs.push_back({static_cast<int32_t>(i) + y0, static_cast<int32_t>(j) + y0});
        i = j + 1;
      }
    }
    for (const ColumnSpan& r : runs) byRuns.Add(dx, r.t, r.u, +1);
    if (layers == 1) {
      byHulls.Add(dx, runs.front().t, runs.back().u, +1);
      for (size_t i = 1; i < runs.size(); ++i) {
        byHulls.Add(dx, runs[i - 1].u + 1, runs[i].t - 1, -1);
      }
    } else {
      for (const ColumnSpan& r : runs) byHulls.Add(dx, r.t, r.u, +1);
    }
  }
  return byHulls.Cost() < byRuns.Cost() ? byHulls : byRuns;
}

// ---------------------------------------------------------------------------
// Row functions. Sums wrap modulo 2^32 (chroma as two's complement).

// Output pixels per block of the term sums: the block's sums stay in
// registers while every term is added (four AVX or eight SSE registers).
// 32 rather than 16 was about 4% faster (AMD EPYC Zen 3 VM, level-4 disc,
// 480 x 360).
constexpr int32_t kSumBlock = kSumTermsBlock;

// The image is blurred one channel at a time over vertical strips of at most
// this many output columns, so that the prefix rows of one channel (18 rows
// of at most 336 sums for the level-4 kernels) stay in a 32 KiB L1 cache.
// Measured on the same machine: with the three channels over whole rows the
// column-sum pass took 22% of a level-4 disc blur at 480 x 360, this way 8%;
// at 640 x 360 strips of 320 took 1.10 ms, of 224 1.15 ms, whole rows 1.19 ms.
constexpr int32_t kMaxStripWidth = 384;

// Vertical prefix of weighted luma: cur = prev + sample.
DMFOQ_ROW_CLONES
void PrefixLumaRow(const uint16_t* __restrict yLin, const uint16_t* __restrict lumaWeight,
                   const uint8_t* __restrict mask, const uint32_t* __restrict prev,
                   uint32_t* __restrict cur, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    const uint32_t weighted = static_cast<uint32_t>(lumaWeight[x]) * yLin[x];
    cur[x] = prev[x] + (mask[x] != 0 ? weighted : static_cast<uint32_t>(yLin[x]));
  }
}

// Vertical prefix of weighted chroma, the gain taken modulo 2^16.
DMFOQ_ROW_CLONES
void PrefixChromaRow(const uint8_t* __restrict c, const uint16_t* __restrict gain,
                     const uint8_t* __restrict mask, bool useGain,
                     const uint32_t* __restrict prev, uint32_t* __restrict cur, int32_t n) {
  if (!useGain) {
    for (int32_t x = 0; x < n; ++x) cur[x] = prev[x] + c[x];
    return;
  }
  // The sample is chosen in 16 bits and widened once. The product is formed
  // unsigned: u16 x u16 promoted to int can overflow it, and only its low 16
  // bits are kept.
  for (int32_t x = 0; x < n; ++x) {
    const uint16_t plain = c[x];
    const uint16_t g = static_cast<uint16_t>(
        static_cast<uint32_t>(gain[x]) * static_cast<uint16_t>(plain - 128u) + 128u);
    const int16_t sample = static_cast<int16_t>(mask[x] != 0 ? g : plain);
    cur[x] = prev[x] + static_cast<uint32_t>(static_cast<int32_t>(sample));
  }
}

// o[x] = a[x] - b[x]: the column sums of one span.
DMFOQ_ROW_CLONES
void DiffRow(uint32_t* __restrict o, const uint32_t* __restrict a, const uint32_t* __restrict b,
             size_t n) {
  for (size_t x = 0; x < n; ++x) o[x] = a[x] - b[x];
}

// o[x] = a[x] + a[x + 1] - b[x] - b[x + 1]: the sums of one span over two
// neighbouring columns; the last entry, which no term reads, is 0.
DMFOQ_ROW_CLONES
void PairDiffRow(uint32_t* __restrict o, const uint32_t* __restrict a,
                 const uint32_t* __restrict b, size_t n) {
  for (size_t x = 0; x + 1 < n; ++x) o[x] = (a[x] + a[x + 1]) - (b[x] + b[x + 1]);
  o[n - 1] = 0;
}

}  // namespace

void SumTermsRowPlain(uint32_t* o, const uint32_t* base, const size_t* plus, size_t nPlus,
                      const size_t* minus, size_t nMinus, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    uint32_t s = 0;
    for (size_t t = 0; t < nPlus; ++t) s += base[plus[t] + x];
    for (size_t t = 0; t < nMinus; ++t) s -= base[minus[t] + x];
    o[x] = s;
  }
}

// The block's sums stay in registers across all rows; the wide block keeps
// the loads of the row pointers few beside the loads of the sums.
#if defined(__GNUC__)
namespace {

typedef uint32_t U32x8 __attribute__((vector_size(32)));

DMFOQ_ROW_INLINE void AddRow8(U32x8* acc, const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  *acc += v;
}

DMFOQ_ROW_INLINE void SubRow8(U32x8* acc, const uint32_t* p) {
  U32x8 v;
  std::memcpy(&v, p, sizeof v);
  *acc -= v;
}

}  // namespace

DMFOQ_ROW_CLONES
void SumTermsRow(uint32_t* __restrict o, const uint32_t* __restrict base,
                 const size_t* __restrict plus, size_t nPlus, const size_t* __restrict minus,
                 size_t nMinus, int32_t n) {
  static_assert(kSumBlock == 32, "four vectors of eight per block");
  for (int32_t x = 0; x < n; x += kSumBlock) {
    U32x8 s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (size_t t = 0; t < nPlus; ++t) {
      const uint32_t* p = base + plus[t] + x;
      AddRow8(&s0, p);
      AddRow8(&s1, p + 8);
      AddRow8(&s2, p + 16);
      AddRow8(&s3, p + 24);
    }
    for (size_t t = 0; t < nMinus; ++t) {
      const uint32_t* p = base + minus[t] + x;
      SubRow8(&s0, p);
      SubRow8(&s1, p + 8);
      SubRow8(&s2, p + 16);
      SubRow8(&s3, p + 24);
    }
    std::memcpy(o + x, &s0, sizeof s0);
    std::memcpy(o + x + 8, &s1, sizeof s1);
    std::memcpy(o + x + 16, &s2, sizeof s2);
    std::memcpy(o + x + 24, &s3, sizeof s3);
  }
}
#else
void SumTermsRow(uint32_t* o, const uint32_t* base, const size_t* plus, size_t nPlus,
                 const size_t* minus, size_t nMinus, int32_t n) {
  SumTermsRowPlain(o, base, plus, nPlus, minus, nMinus, n);
}
#endif

namespace {

// Quotients by float multiplication. For 0 <= v <= 4081 d and 1 <= d <= 1024
// the quotient v / d is an integer or at least 1 / d above one, so
// (v + 0.5) / d lies at least 0.5 / d from every integer; the float product
// (v + 0.5) * (1 / d), both factors rounded, is within 2^-23 * 4081.5 < 0.5 /
// 1024 of it, so its truncation is floor(v / d). v + 0.5 < 2^23 is exact.
constexpr uint32_t kMaxFloatDivisor = 1024;

inline uint32_t FloorQuotient(uint32_t v, float reciprocal) {
  return static_cast<uint32_t>(static_cast<int32_t>(
      (static_cast<float>(static_cast<int32_t>(v)) + 0.5f) * reciprocal));
}

// Luma: floor(min(s, 4081 d) / d) limited to 4080.
inline uint16_t LumaQuotient(uint32_t s, uint32_t d, float reciprocal) {
  const uint32_t v = std::min(s, (kMaxLinearLuma + 1) * d);
  return static_cast<uint16_t>(std::min(FloorQuotient(v, reciprocal), kMaxLinearLuma));
}

// Chroma: the sum (signed) limited to 0 .. 256 d, divided, limited to 255.
// Truncation toward zero and the clamp to 0 agree on negative sums.
inline uint8_t ChromaQuotient(uint32_t s, uint32_t d, float reciprocal) {
  const int32_t v = std::min(std::max(static_cast<int32_t>(s), 0), static_cast<int32_t>(256 * d));
  return static_cast<uint8_t>(std::min(FloorQuotient(static_cast<uint32_t>(v), reciprocal), 255u));
}

// Output rows of one channel: one divisor d <= kMaxFloatDivisor for all n
// pixels, or one per pixel (d[x] <= kMaxFloatDivisor).
DMFOQ_ROW_CLONES
void LumaQuotientRowConst(const uint32_t* __restrict s, uint32_t d, uint16_t* __restrict q,
                          int32_t n) {
  const float r = 1.0f / static_cast<float>(d);
  for (int32_t x = 0; x < n; ++x) q[x] = LumaQuotient(s[x], d, r);
}

void LumaRowConst(const uint32_t* s, uint32_t d, uint16_t* q, uint8_t* out, int32_t n) {
  LumaQuotientRowConst(s, d, q, n);
  for (int32_t x = 0; x < n; ++x) out[x] = kCompressLut.v[q[x]];
}

DMFOQ_ROW_CLONES
void ChromaRowConst(const uint32_t* __restrict s, uint32_t d, uint8_t* __restrict out,
                    int32_t n) {
  const float r = 1.0f / static_cast<float>(d);
  for (int32_t x = 0; x < n; ++x) out[x] = ChromaQuotient(s[x], d, r);
}

// 1 / d here is the same float as the reciprocal of the constant forms.
DMFOQ_ROW_CLONES
void LumaQuotientRowEach(const uint32_t* __restrict s, const uint32_t* __restrict d,
                         uint16_t* __restrict q, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    q[x] = LumaQuotient(s[x], d[x], 1.0f / static_cast<float>(d[x]));
  }
}

void LumaRowEach(const uint32_t* s, const uint32_t* d, uint16_t* q, uint8_t* out, int32_t n) {
  LumaQuotientRowEach(s, d, q, n);
  for (int32_t x = 0; x < n; ++x) out[x] = kCompressLut.v[q[x]];
}

DMFOQ_ROW_CLONES
void ChromaRowEach(const uint32_t* __restrict s, const uint32_t* __restrict d,
                   uint8_t* __restrict out, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    out[x] = ChromaQuotient(s[x], d[x], 1.0f / static_cast<float>(d[x]));
  }
}

// The same quotients by integer division, for divisors beyond the float range.
void ExactRow(int channel, const uint32_t* s, const uint32_t* d, uint8_t* out, int32_t n) {
  for (int32_t x = 0; x < n; ++x) {
    if (channel == 0) {
      out[x] = kCompressLut.v[std::min(s[x] / d[x], kMaxLinearLuma)];
    } else {
      out[x] = ClampChroma(static_cast<int32_t>(static_cast<int32_t>(s[x]) /
                                                static_cast<int64_t>(d[x])));
    }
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

  // Strips of equal width, a whole number of blocks each.
  const int32_t strips = (w + kMaxStripWidth - 1) / kMaxStripWidth;
  const int32_t stripW = ((w + strips - 1) / strips + kSumBlock - 1) / kSumBlock * kSumBlock;
  // Prefix rows of a strip hold its columns with a margin wide enough for
  // every column offset; columns outside the image stay zero and add
  // nothing. Entry i of a row is image column x0 - pad + i.
  const int32_t pad = std::max({0, -plan.dxMin, plan.dxMax});
  const size_t wp = static_cast<size_t>(stripW) + 2 * static_cast<size_t>(pad);

  // How each span is read, and the rows built for it at every output row.
  std::vector<SpanReads> spanReads(nSpans);
  std::vector<int32_t> sumsSlot(nSpans, -1), pairsSlot(nSpans, -1);
  int32_t extraRows = 0;
  for (size_t k = 0; k < nSpans; ++k) {
    spanReads[k] = PlanSpanReads(plan.terms, static_cast<int32_t>(k));
    const SpanReads& r = spanReads[k];
    if (r.mode == SpanReads::kSums || r.sumsRow) sumsSlot[k] = extraRows++;
    if (r.mode == SpanReads::kPairs) pairsSlot[k] = extraRows++;
  }

  // One buffer of rows wp long: the ring of vertical prefix sums (rows
  // y + tMin - 1 .. y + uMax), a zero row standing for row -1, and the rows
  // of column sums and pair sums of the spans read that way.
  const int32_t ringRows = plan.uMax - plan.tMin + 2;
  std::vector<uint32_t> rows((static_cast<size_t>(ringRows) + 1 + extraRows) * wp);
  const size_t zeroRow = static_cast<size_t>(ringRows) * wp;
  auto prefixRow = [&](int32_t row) -> size_t {
    return row < 0 ? zeroRow : static_cast<size_t>(row % ringRows) * wp;
  };
  auto extraRow = [&](int32_t slot) { return zeroRow + (1 + static_cast<size_t>(slot)) * wp; };

  // What every output row reads, the same for all strips and channels:
  // the rows built from the prefix rows (sums of a span's rows, of one
  // column or of two), the rows the terms add and subtract (shifted by
  // pad + dx), and the in-image rows of the terms per column offset. Spans
  // whose rows all lie outside the image add nothing.
  struct Build {
    size_t dst, hi, lo;
    bool pairs;
  };
  const size_t dxRange = static_cast<size_t>(plan.dxMax - plan.dxMin) + 1;
  std::vector<Build> builds;
  std::vector<size_t> plusOff, minusOff;
  builds.reserve(static_cast<size_t>(h) * static_cast<size_t>(extraRows));
  plusOff.reserve(static_cast<size_t>(h) * plan.terms.size());
  minusOff.reserve(static_cast<size_t>(h) * plan.terms.size());
  std::vector<size_t> buildStart(h + 1), plusStart(h + 1), minusStart(h + 1);
  std::vector<uint32_t> rowsBefore(static_cast<size_t>(h) * (dxRange + 1));
  // Each term's read, in the order of the terms (which keeps neighbouring
  // columns together; grouping the reads by span ran about 5% slower).
  std::vector<int> role(plan.terms.size(), 0);
  for (const SpanReads& r : spanReads) {
    for (const auto& [term, how] : r.roles) role[term] = how;
  }
  std::vector<int32_t> hiRow(nSpans), loRow(nSpans), rowsIn(nSpans);
  for (int32_t y = 0; y < h; ++y) {
    buildStart[y] = builds.size();
    plusStart[y] = plusOff.size();
    minusStart[y] = minusOff.size();
    for (size_t k = 0; k < nSpans; ++k) {
      hiRow[k] = std::min(std::max(y + plan.spans[k].u, -1), h - 1);
      loRow[k] = std::min(std::max(y + plan.spans[k].t - 1, -1), h - 1);
      rowsIn[k] = hiRow[k] - loRow[k];
      if (rowsIn[k] == 0) continue;
      const size_t hi = prefixRow(hiRow[k]), lo = prefixRow(loRow[k]);
      if (sumsSlot[k] >= 0) builds.push_back({extraRow(sumsSlot[k]), hi, lo, false});
      if (pairsSlot[k] >= 0) builds.push_back({extraRow(pairsSlot[k]), hi, lo, true});
    }
    uint32_t* before = rowsBefore.data() + static_cast<size_t>(y) * (dxRange + 1);
    for (size_t i = 0; i < plan.terms.size(); ++i) {
      const ColumnTerm& t = plan.terms[i];
      const int32_t k = t.span;
      // Counts wrap like the sums; a column's total is never negative.
      before[t.dx - plan.dxMin + 1] += static_cast<uint32_t>(t.sign * rowsIn[k]);
      if (rowsIn[k] == 0 || role[i] == 2) continue;
      const size_t shift = static_cast<size_t>(pad + t.dx);
      std::vector<size_t>& add = t.sign > 0 ? plusOff : minusOff;
      std::vector<size_t>& take = t.sign > 0 ? minusOff : plusOff;
      if (role[i] == 1) {
        add.push_back(extraRow(pairsSlot[k]) + shift);
      } else if (sumsSlot[k] >= 0) {
        add.push_back(extraRow(sumsSlot[k]) + shift);
      } else {
        add.push_back(prefixRow(hiRow[k]) + shift);
        take.push_back(prefixRow(loRow[k]) + shift);
      }
    }
    for (size_t i = 1; i <= dxRange; ++i) before[i] += before[i - 1];
  }
  buildStart[h] = builds.size();
  plusStart[h] = plusOff.size();
  minusStart[h] = minusOff.size();

  const uint32_t lumaDivisor = std::max(shape.interiorLumaDivisor, 1u);
  const uint32_t chromaDivisor = std::max(shape.chromaArea, 1u);
  const uint32_t maxDivisor = std::max({plan.pixels, lumaDivisor, chromaDivisor});
  const bool floatQuotients = maxDivisor <= kMaxFloatDivisor;
  std::vector<uint32_t> sums(stripW), counts(stripW);
  std::vector<uint16_t> lumaQ(stripW);
  const int32_t fx0 = -plan.dxMin, fx1 = w - 1 - plan.dxMax;  // full columns, inclusive

  for (int32_t x0 = 0; x0 < w; x0 += stripW) {
    const int32_t x1 = std::min(x0 + stripW, w);
    const int32_t blocks = (x1 - x0 + kSumBlock - 1) / kSumBlock * kSumBlock;
    // Image columns c0 .. c1 - 1 of the prefix rows, at entry c0 - x0 + pad.
    const int32_t c0 = std::max(0, x0 - pad), c1 = std::min(w, x0 + stripW + pad);
    const size_t e0 = static_cast<size_t>(c0 - x0 + pad);
    std::fill(rows.begin(), rows.begin() + static_cast<ptrdiff_t>(zeroRow), 0u);
    for (int channel = 0; channel < 3; ++channel) {
      uint8_t* out = channel == 0 ? outY : (channel == 1 ? outCb : outCr);
      const uint32_t interiorDivisor = channel == 0 ? lumaDivisor : chromaDivisor;
      int32_t built = 0;  // prefix rows 0 .. built - 1 are (or were) in the ring
      for (int32_t y = 0; y < h; ++y) {
        for (; built < h && built <= y + plan.uMax; ++built) {
          const size_t off = static_cast<size_t>(built) * w + c0;
          const uint32_t* prev = rows.data() + prefixRow(built - 1) + e0;
          uint32_t* cur = rows.data() + prefixRow(built) + e0;
          if (channel == 0) {
            PrefixLumaRow(yLin + off, lumaWeight + off, mask + off, prev, cur, c1 - c0);
          } else {
            PrefixChromaRow((channel == 1 ? cb : cr) + off, chromaGain + off, mask + off,
                            useChromaGain, prev, cur, c1 - c0);
          }
        }
        for (size_t i = buildStart[y]; i < buildStart[y + 1]; ++i) {
          const Build& b = builds[i];
          if (b.pairs) {
            PairDiffRow(rows.data() + b.dst, rows.data() + b.hi, rows.data() + b.lo, wp);
          } else {
            DiffRow(rows.data() + b.dst, rows.data() + b.hi, rows.data() + b.lo, wp);
          }
        }
        SumTermsRow(sums.data(), rows.data(), plusOff.data() + plusStart[y],
                    plusStart[y + 1] - plusStart[y], minusOff.data() + minusStart[y],
                    minusStart[y + 1] - minusStart[y], blocks);

        // Interior columns of an interior row share one divisor; every other
        // pixel divides by its own in-image window count, which is the full
        // count wherever every column offset lands inside the image.
        const uint32_t* before = rowsBefore.data() + static_cast<size_t>(y) * (dxRange + 1);
        const uint32_t fullCount = before[dxRange];
        auto countAt = [&](int32_t x) {
          if (x >= fx0 && x <= fx1) return fullCount;
          const int32_t d0 = std::max(plan.dxMin, -x), d1 = std::min(plan.dxMax, w - 1 - x);
          return d1 < d0 ? 0u : before[d1 - plan.dxMin + 1] - before[d0 - plan.dxMin];
        };
        const bool interiorRow = y >= shape.interiorY0 && y <= shape.interiorY1;
        const int32_t ix0 = interiorRow ? std::min(std::max(shape.interiorX0, x0), x1) : x1;
        const int32_t ix1 = interiorRow ? std::max(std::min(shape.interiorX1 + 1, x1), ix0) : x1;
        uint8_t* o = out + static_cast<size_t>(y) * w;
        // Pixels a .. b - 1 (image columns) with one divisor d.
        auto same = [&](int32_t a, int32_t b, uint32_t d) {
          if (b <= a) return;
          const uint32_t* s = sums.data() + (a - x0);
          if (!floatQuotients) {
            std::fill(counts.begin(), counts.begin() + (b - a), d);
            ExactRow(channel, s, counts.data(), o + a, b - a);
          } else if (channel == 0) {
            LumaRowConst(s, d, lumaQ.data(), o + a, b - a);
          } else {
            ChromaRowConst(s, d, o + a, b - a);
          }
        };
        // Pixels a .. b - 1 outside the interior run: the full columns share
        // the full count, the others take their own.
        auto each = [&](int32_t a, int32_t b) {
          if (b <= a) return;
          const int32_t f0 = std::min(std::max(fx0, a), b), f1 = std::max(std::min(fx1 + 1, b), f0);
          for (const auto& [p, q] : {std::pair<int32_t, int32_t>{a, f0}, {f1, b}}) {
            if (q <= p) continue;
            uint32_t* d = counts.data() + (p - x0);
            for (int32_t x = p; x < q; ++x) d[x - p] = std::max(countAt(x), 1u);
            const uint32_t* s = sums.data() + (p - x0);
            if (!floatQuotients) {
              ExactRow(channel, s, d, o + p, q - p);
            } else if (channel == 0) {
              LumaRowEach(s, d, lumaQ.data(), o + p, q - p);
            } else {
              ChromaRowEach(s, d, o + p, q - p);
            }
          }
          same(f0, f1, std::max(fullCount, 1u));
        };
        each(x0, ix0);
        same(ix0, ix1, interiorDivisor);
        each(ix1, x1);
      }
    }
  }
}

}  // namespace dmfoq
