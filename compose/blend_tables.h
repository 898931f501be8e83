// Per-call tables of the refocus composition.
//
// A generating call turns its focus distance fd and strength into lookups so
// that the pixel loops need no division and no floating point:
//
//   step j (0 .. 1023) stands for the object distance 10 * j; a pixel with
//   distance-map value v uses step min(v + 30, 1023); focusIndex = fd + 30.
//
//   Thin-lens blur diameter of step j, single precision, in this order:
//     t = ((D - x) * F) / (x * (D - F)),  D = 10 * focusIndex, x = 10 * j
//     t = |t * (F / N)| * (1 / PixelScale)
//   truncated to u32 with saturation (x = 0 gives the largest value), limited
//   to the top level diameter, scaled by strength / 255 (truncating), halved
//   in front of the focus plane in speed mode.
//
//   Level diameters at working scale: d[0] = 0, d[i] = 2 * q + 1 with
//   q = LevelRadius[i-1] * min(w, h) / min(sw, sh) (truncating).
//
//   A diameter between d[lo] and d[lo+1] blends the two levels with weights
//   d[lo+1] - diameter and diameter - d[lo]; the weighted sum is divided by
//   their total through IntervalDivisionTables. In normal mode each level
//   value is first pushed k percent away from the box family:
//   ((100 + k) * X - k * B) / 100, clamped to 0 .. 255 by ContrastClampTable,
//   with k = (correctionLimit * (focusIndex - j)) / spread (toward zero).
//
//   Bracket: lo is the first level with d[lo] <= diameter < d[lo+1]; the top
//   diameter takes (n-2, n-1). Two refinements of that rule:
//   - Zero-width interval (d[lo] = d[lo+1], where level diameters coincide,
//     as for thin images that are their own working size with the class
//     analysis size): the diameter is that of both levels, and the record
//     has lowerWeight 0, upperWeight 1, intervalWidth 0; the interval's
//     division table is the identity (entry x = x below 256, else 255), so
//     the pixel takes level lo+1 (the top level at the top diameter).
//   - Speed mode, in front of the focus plane (the plain family, rendered
//     only up to level n/2): a halved diameter is at most d[n/2]; one whose
//     bracket would reach above n/2 (it equals d[n/2]) is bracketed as
//     (n/2 - 1, n/2) with lowerWeight 0 and all weight on level n/2.
#ifndef DMFOQ_COMPOSE_BLEND_TABLES_H_
#define DMFOQ_COMPOSE_BLEND_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmfoq {

constexpr int kBlendSteps = 1024;
constexpr int kStepOffset = 30;
constexpr int kMaxBlendLevels = 34;
constexpr int kIntervalTableCount = 4;
constexpr size_t kIntervalTableSize = 100000;

// Seven 16-bit fields, in this order.
struct DistanceBlendRecord {
  uint16_t diameter;       // blur diameter in working pixels; 0 = in focus
  uint16_t lowerLevel;     // lower bracketing level
  uint16_t upperLevel;     // lowerLevel + 1
  uint16_t lowerWeight;    // d[upperLevel] - diameter
  uint16_t upperWeight;    // diameter - d[lowerLevel]; 1 on a zero-width interval
  uint16_t intervalWidth;  // d[upperLevel] - d[lowerLevel]
  int16_t boxCorrection;   // > 0 in front of the focus plane, < 0 behind (normal mode)
};
static_assert(sizeof(DistanceBlendRecord) == 14, "seven 16-bit fields");

// What the table builder reads besides the focus distance and strength.
struct BlendTableParams {
  uint16_t focusDistance = 0;
  int16_t correctionLimit = 6;
  uint8_t strength = 0;
  int32_t workWidth = 0, workHeight = 0;
  uint16_t smallWidth = 0, smallHeight = 0;
  uint16_t maxDistance = 0, minDistance = 0;
  bool speedMode = false;
  uint8_t levelCount = 0;              // LevelCount
  const uint32_t* levelRadius = nullptr;  // LevelRadius (entry i: level i + 1)
  float focalConstant = 20.0f;
  float virtualAperture = 1.8f;
  float pixelScale = 0.0f;
};

struct ComposeTables {
  uint16_t focusIndex = 0;
  uint16_t spread = 0;
  uint16_t topDiameter = 0;
  uint8_t levelCount = 0;
  uint8_t LevelDiameters[kMaxBlendLevels] = {};     // d[0 .. levelCount-1]
  std::vector<DistanceBlendRecord> DistanceBlendTable;  // 1024 records, by step
  // 4 x 100000, by interval: entry x = x / width below 256 width, else 255;
  // a zero-width interval's table is the identity (x below 256, else 255).
  std::vector<uint8_t> IntervalDivisionTables;
  // Normal mode only: 0 below index 0, index / 100 up to 25599, 255 above; it
  // covers -255 K .. 255 (100 + K), K the larger of |correctionLimit| and the
  // largest |boxCorrection| of the records.
  std::vector<uint8_t> ContrastClampTable;
  int32_t contrastOrigin = 0;  // offset of index 0 in ContrastClampTable

  const uint8_t* IntervalTable(int i) const {
    return IntervalDivisionTables.data() + static_cast<size_t>(i) * kIntervalTableSize;
  }
  // Index of the interval table for a record's interval width: the first of
  // tables 0, 1, 2 of that width, else table 3.
  int IntervalTableFor(uint16_t width) const {
    for (int i = 0; i < kIntervalTableCount - 1; ++i)
      if (IntervalWidth(i) == width) return i;
    return kIntervalTableCount - 1;
  }
  int IntervalWidth(int i) const {
    return static_cast<int>(LevelDiameters[i + 1]) - static_cast<int>(LevelDiameters[i]);
  }
};

// Lens constants with the fallbacks for values that are not normal floats.
float EffectiveFocalConstant(float f);
float EffectiveVirtualAperture(float n);

// Truncating float to u32 conversion that saturates: NaN and negative values
// give 0, values at or beyond 2^32 the largest value.
uint32_t SaturatingFloatToU32(float t);

// The thin-lens diameter c of step j (before the top-diameter limit).
uint32_t LensBlurDiameter(uint16_t focusIndex, uint32_t j, float focalConstant,
                          float virtualAperture, float pixelScale);

// Builds LevelDiameters, DistanceBlendTable, the four IntervalDivisionTables
// and, in normal mode, ContrastClampTable.
void BuildDistanceBlendTable(const BlendTableParams& p, ComposeTables* out);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_BLEND_TABLES_H_
