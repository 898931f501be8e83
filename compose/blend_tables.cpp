#include "compose/blend_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace dmfoq {

namespace {

bool IsNormalMagnitude(float v) {
  const float a = std::fabs(v);
  return a >= 1.1754944e-38f && a <= 3.4028235e38f;
}

void BuildLevelDiameters(const BlendTableParams& p, ComposeTables* t) {
  const uint32_t m = static_cast<uint32_t>(std::min(p.workWidth, p.workHeight));
  const uint32_t s = std::min(p.smallWidth, p.smallHeight);
  const int n = t->levelCount;
  std::memset(t->LevelDiameters, 0, sizeof t->LevelDiameters);
  t->topDiameter = 0;
  if (s == 0) return;
  for (int i = 1; i < n; ++i) {
    const uint32_t q = static_cast<uint32_t>((static_cast<uint64_t>(p.levelRadius[i - 1]) * m) / s);
    t->LevelDiameters[i] = static_cast<uint8_t>(2 * q + 1);
    if (i == n - 1) t->topDiameter = static_cast<uint16_t>(2 * q + 1);
  }
}

// Entry x = x / delta below 256 delta, else 255. A zero-width interval (two
// level diameters that coincide) gets the identity table (x below 256, else
// 255): its records put weight 1 on the level the pixel sits on and 0 on the
// other, so the lookup returns that level's value.
void BuildIntervalTables(ComposeTables* t) {
  t->IntervalDivisionTables.assign(kIntervalTableCount * kIntervalTableSize, 255);
  for (int i = 0; i < kIntervalTableCount; ++i) {
    const int width = t->IntervalWidth(i);
    if (width < 0) continue;  // every entry 255 (diameters never decrease)
    const size_t delta = width == 0 ? 1u : static_cast<size_t>(width);
    uint8_t* table = t->IntervalDivisionTables.data() + static_cast<size_t>(i) * kIntervalTableSize;
    const size_t limit = std::min<size_t>(256u * delta, kIntervalTableSize);
    for (size_t x = 0; x < limit; ++x) table[x] = static_cast<uint8_t>(x / delta);
  }
}

// The bracket of one record: levels lower and lower + 1 around diameter, their
// weights and the interval width.
void FillBracket(const uint8_t* dia, int lower, uint32_t diameter, DistanceBlendRecord* r) {
  const int upper = lower + 1;
  r->lowerLevel = static_cast<uint16_t>(lower);
  r->upperLevel = static_cast<uint16_t>(upper);
  if (dia[upper] == dia[lower]) {
    // Zero-width interval: the diameter is that of both levels; the pixel
    // takes the upper one (weights 0 and 1, identity division table).
    r->lowerWeight = 0;
    r->upperWeight = 1;
    r->intervalWidth = 0;
    return;
  }
  r->lowerWeight = static_cast<uint16_t>(dia[upper] - diameter);
  r->upperWeight = static_cast<uint16_t>(diameter - dia[lower]);
  r->intervalWidth = static_cast<uint16_t>(dia[upper] - dia[lower]);
}

// Entries for the indices -255 k .. 255 (100 + k).
void BuildContrastClampTable(int32_t k, ComposeTables* t) {
  const int32_t lo = -255 * k, hi = 255 * 100 + 255 * k;
  t->contrastOrigin = -lo;
  t->ContrastClampTable.resize(static_cast<size_t>(hi - lo + 1));
  for (int32_t i = lo; i <= hi; ++i) {
    uint8_t v;
    if (i < 0)
      v = 0;
    else if (i < 25600)
      v = static_cast<uint8_t>(i / 100);
    else
      v = 255;
    t->ContrastClampTable[static_cast<size_t>(i - lo)] = v;
  }
}

}  // namespace

float EffectiveFocalConstant(float f) { return IsNormalMagnitude(f) ? f : 20.0f; }
float EffectiveVirtualAperture(float n) { return IsNormalMagnitude(n) ? n : 1.8f; }

uint32_t SaturatingFloatToU32(float t) {
  if (!(t > 0.0f)) return 0;  // NaN, zero, negative
  if (t >= 4294967296.0f) return UINT32_MAX;
  return static_cast<uint32_t>(t);
}

uint32_t LensBlurDiameter(uint16_t focusIndex, uint32_t j, float focalConstant,
                          float virtualAperture, float pixelScale) {
  const float f = EffectiveFocalConstant(focalConstant);
  const float n = EffectiveVirtualAperture(virtualAperture);
  const float apertureDiameter = f / n;
  const float inversePixelScale = 1.0f / pixelScale;
  const float d = static_cast<float>(10 * static_cast<int32_t>(focusIndex));
  const float dMinusF = d - f;
  const float x = static_cast<float>(10 * static_cast<int32_t>(j));
  float t = ((d - x) * f) / (x * dMinusF);
  t = t * apertureDiameter;
  t = std::fabs(t);
  t = t * inversePixelScale;
  return SaturatingFloatToU32(t);
}

void BuildDistanceBlendTable(const BlendTableParams& p, ComposeTables* out) {
  ComposeTables& t = *out;
  t.levelCount = static_cast<uint8_t>(std::min<int>(p.levelCount, kMaxBlendLevels - 1));
  const int n = t.levelCount;
  const uint16_t fd = p.focusDistance;
  t.focusIndex = static_cast<uint16_t>(fd + kStepOffset);
  const uint16_t behind = static_cast<uint16_t>(p.maxDistance - fd);
  const uint16_t front = static_cast<uint16_t>(fd - p.minDistance);
  t.spread = std::max(behind, front);
  BuildLevelDiameters(p, &t);

  t.DistanceBlendTable.assign(kBlendSteps, DistanceBlendRecord{});
  const uint8_t* dia = t.LevelDiameters;
  for (int j = 0; j < kBlendSteps; ++j) {
    const uint32_t c = LensBlurDiameter(t.focusIndex, static_cast<uint32_t>(j), p.focalConstant,
                                        p.virtualAperture, p.pixelScale);
    uint32_t diameter = (static_cast<uint32_t>(p.strength) * std::min<uint32_t>(c, t.topDiameter)) / 255u;
    const bool halved = p.speedMode && j < t.focusIndex && n > 2;
    if (halved) diameter >>= 1;

    DistanceBlendRecord& r = t.DistanceBlendTable[static_cast<size_t>(j)];
    r.diameter = static_cast<uint16_t>(diameter);
    int lower = std::max(n - 2, 0);
    if (diameter != t.topDiameter) {
      for (int i = 0; i + 1 < n; ++i) {
        if (dia[i] <= diameter && diameter < dia[i + 1]) {
          lower = i;
          break;
        }
      }
    }
    // Speed mode, in front of the focus plane: these records are read with
    // the plain family, of which preprocessing renders only the levels up to
    // n / 2. A halved diameter never exceeds d[n / 2]. One equal
    // to it gets from the search above the bracket (n / 2, n / 2 + 1) with
    // upper weight 0, whose upper level was never rendered (or, when
    // d[n / 2 + 1] is that diameter too, a bracket wholly above n / 2); it is
    // bracketed as (n / 2 - 1, n / 2) with all weight on level n / 2 instead.
    // In the first case the value and the level map entry stay the same. (The
    // weights are those of d[n / 2] itself, so that a diameter above it,
    // which the level radii never give, would take level n / 2 too.)
    const int lastRendered = n / 2;
    if (halved && lower + 1 > lastRendered)
      FillBracket(dia, lastRendered - 1, dia[lastRendered], &r);
    else
      FillBracket(dia, lower, diameter, &r);
    if (!p.speedMode && t.spread != 0) {
      const int32_t k = (static_cast<int32_t>(p.correctionLimit) *
                         (static_cast<int32_t>(t.focusIndex) - j)) /
                        static_cast<int32_t>(t.spread);
      r.boxCorrection = static_cast<int16_t>(k);
    }
  }

  BuildIntervalTables(&t);
  if (!p.speedMode) {
    // Steps outside the capture's distance range (reached through the dark
    // scene's highlight plane) can carry corrections beyond the limit; the
    // table then covers their indices too, with the same clamped hundredths.
    int32_t k = std::abs(static_cast<int32_t>(p.correctionLimit));
    for (const DistanceBlendRecord& r : t.DistanceBlendTable)
      k = std::max(k, std::abs(static_cast<int32_t>(r.boxCorrection)));
    BuildContrastClampTable(k, &t);
  }
}

}  // namespace dmfoq
