#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "compose/blend_tables.h"

using namespace dmfoq;

namespace {

const uint32_t kRadii[4] = {2, 4, 6, 8};

BlendTableParams Params(uint16_t fd, uint8_t strength, bool speed, int w = 1440, int h = 1080,
                        uint16_t sw = 480, uint16_t sh = 360) {
  BlendTableParams p;
  p.focusDistance = fd;
  p.correctionLimit = 6;
  p.strength = strength;
  p.workWidth = w;
  p.workHeight = h;
  p.smallWidth = sw;
  p.smallHeight = sh;
  p.maxDistance = 900;
  p.minDistance = 60;
  p.speedMode = speed;
  p.levelCount = 5;
  p.levelRadius = kRadii;
  p.focalConstant = 20.0f;
  p.virtualAperture = 2.4f;
  p.pixelScale = 0.004f;
  return p;
}

ComposeTables Build(const BlendTableParams& p) {
  ComposeTables t;
  BuildDistanceBlendTable(p, &t);
  return t;
}

TEST(BlendTable, LevelDiametersAtWorkingScale) {
  struct Case { int w, h; uint16_t sw, sh; uint8_t d[5]; };
  const Case cases[] = {
      {1440, 1080, 480, 360, {0, 13, 25, 37, 49}},
      {1920, 1080, 640, 360, {0, 13, 25, 37, 49}},
      {960, 720, 480, 360, {0, 9, 17, 25, 33}},
      {1080, 1440, 360, 480, {0, 13, 25, 37, 49}},  // portrait
  };
  for (const Case& c : cases) {
    const ComposeTables t = Build(Params(300, 255, false, c.w, c.h, c.sw, c.sh));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.LevelDiameters[i], c.d[i]) << c.w << "x" << c.h;
    EXPECT_EQ(t.topDiameter, c.d[4]);
  }
}

TEST(BlendTable, StrengthZeroIsInFocusEverywhere) {
  for (bool speed : {false, true}) {
    const ComposeTables t = Build(Params(250, 0, speed));
    for (const DistanceBlendRecord& r : t.DistanceBlendTable) {
      ASSERT_EQ(r.diameter, 0);
      ASSERT_EQ(r.lowerLevel, 0);
      ASSERT_EQ(r.upperLevel, 1);
      ASSERT_EQ(r.upperWeight, 0);
      ASSERT_EQ(r.lowerWeight, 13);
    }
  }
}

TEST(BlendTable, TopDiameterUsesTheTwoTopLevels) {
  const ComposeTables t = Build(Params(250, 255, false));
  const DistanceBlendRecord& r0 = t.DistanceBlendTable[0];  // object distance 0: infinite blur
  EXPECT_EQ(r0.diameter, 49);
  int tops = 0;
  for (const DistanceBlendRecord& r : t.DistanceBlendTable) {
    if (r.diameter != 49) continue;
    ++tops;
    EXPECT_EQ(r.lowerLevel, 3);
    EXPECT_EQ(r.upperLevel, 4);
    EXPECT_EQ(r.lowerWeight, 0);
    EXPECT_EQ(r.upperWeight, 12);
    EXPECT_EQ(r.intervalWidth, 12);
  }
  EXPECT_GT(tops, 1);
  // Strength scales the top diameter too: 49 * 100 / 255 = 19.
  EXPECT_EQ(Build(Params(250, 100, false)).DistanceBlendTable[0].diameter, 19);
}

TEST(BlendTable, LensConstantsFallBack) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  BlendTableParams base = Params(400, 200, false);
  base.focalConstant = 20.0f;
  base.virtualAperture = 1.8f;
  const ComposeTables expected = Build(base);
  for (float bad : {0.0f, inf, -inf, nan, 1e-40f}) {
    BlendTableParams p = base;
    p.focalConstant = bad;
    EXPECT_EQ(0, std::memcmp(Build(p).DistanceBlendTable.data(), expected.DistanceBlendTable.data(),
                             sizeof(DistanceBlendRecord) * kBlendSteps))
        << "focal " << bad;
    p = base;
    p.virtualAperture = bad;
    EXPECT_EQ(0, std::memcmp(Build(p).DistanceBlendTable.data(), expected.DistanceBlendTable.data(),
                             sizeof(DistanceBlendRecord) * kBlendSteps))
        << "aperture " << bad;
  }
  EXPECT_EQ(EffectiveFocalConstant(-15.0f), -15.0f);  // the magnitude is what is tested
}

TEST(BlendTable, SpeedModeHalvesOnlyInFront) {
  const uint16_t fd = 350;
  const ComposeTables normal = Build(Params(fd, 255, false, 960, 720));
  const ComposeTables speed = Build(Params(fd, 255, true, 960, 720));
  int halved = 0;
  for (int j = 0; j < kBlendSteps; ++j) {
    const uint16_t dn = normal.DistanceBlendTable[j].diameter, ds = speed.DistanceBlendTable[j].diameter;
    if (j < fd + 30) {
      ASSERT_EQ(ds, dn >> 1) << j;
      halved += dn > 1;
    } else {
      ASSERT_EQ(ds, dn) << j;
    }
  }
  EXPECT_GT(halved, 10);
}

// Each record against the formula, evaluated here step by step.
TEST(BlendTable, RecordsFollowTheLensModel) {
  for (uint16_t fd : {0, 60, 333, 899}) {
    for (bool speed : {false, true}) {
      for (uint8_t strength : {255, 128, 7}) {
        const BlendTableParams p = Params(fd, strength, speed);
        const ComposeTables t = Build(p);
        const int d[5] = {0, 13, 25, 37, 49};
        const int fi = fd + 30;
        // Both differences as 16-bit values (fd 0 lies below the nearest distance).
        const int spread = std::max<uint16_t>(uint16_t(900 - fd), uint16_t(fd - 60));
        for (int j = 0; j < kBlendSteps; ++j) {
          const float F = 20.0f, A = 20.0f / 2.4f, inv = 1.0f / 0.004f;
          const float D = static_cast<float>(10 * fi), x = static_cast<float>(10 * j);
          volatile float v = ((D - x) * F) / (x * (D - F));
          v = v * A;
          v = std::fabs(v);
          v = v * inv;
          const float vf = v;
          const uint32_t c = std::isinf(vf) || vf >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(vf);
          uint32_t dia = strength * std::min<uint32_t>(c, 49) / 255;
          if (speed && j < fi) dia >>= 1;
          int lo = 3;
          if (dia != 49)
            for (int i = 0; i < 4; ++i)
              if (d[i] <= static_cast<int>(dia) && static_cast<int>(dia) < d[i + 1]) { lo = i; break; }
          const DistanceBlendRecord& r = t.DistanceBlendTable[j];
          ASSERT_EQ(r.diameter, dia) << j;
          ASSERT_EQ(r.lowerLevel, lo) << j;
          ASSERT_EQ(r.upperLevel, lo + 1);
          ASSERT_EQ(r.lowerWeight, d[lo + 1] - static_cast<int>(dia));
          ASSERT_EQ(r.upperWeight, static_cast<int>(dia) - d[lo]);
          ASSERT_EQ(r.intervalWidth, d[lo + 1] - d[lo]);
          if (!speed) {
            ASSERT_EQ(r.boxCorrection, (6 * (fi - j)) / spread) << j;
          }
        }
      }
    }
  }
}

TEST(BlendTable, CorrectionSpansTheLimitOverTheRange) {
  // fd at the near end: the far end of the range gets -6.
  const ComposeTables t = Build(Params(60, 255, false));
  EXPECT_EQ(t.DistanceBlendTable[900 + 30].boxCorrection, -6);
  EXPECT_EQ(t.DistanceBlendTable[60 + 30].boxCorrection, 0);
  for (int j = 60 + 30; j <= 900 + 30; ++j) ASSERT_LE(std::abs(t.DistanceBlendTable[j].boxCorrection), 6);
}

TEST(BlendTable, DivisionAndClampTables) {
  const ComposeTables t = Build(Params(300, 255, false));
  for (int i = 0; i < 4; ++i) {
    const uint8_t* table = t.IntervalTable(i);
    const int delta = 12;  // 13 - 0 for interval 0, 12 for the others
    const int di = i == 0 ? 13 : delta;
    for (int x = 0; x < static_cast<int>(kIntervalTableSize); x += 7)
      ASSERT_EQ(table[x], x < 256 * di ? x / di : 255) << i << " " << x;
    EXPECT_EQ(t.IntervalTableFor(static_cast<uint16_t>(di)), i == 0 ? 0 : 1);
  }
  const uint8_t* clamp = t.ContrastClampTable.data() + t.contrastOrigin;
  for (int i = -255 * 6; i <= 25500 + 255 * 6; ++i)
    ASSERT_EQ(clamp[i], i < 0 ? 0 : i < 25600 ? i / 100 : 255) << i;
  // A level pair of zero width gets the identity table: its records carry
  // weight 1 on one level and 0 on the other.
  BlendTableParams p = Params(300, 255, false);
  const uint32_t flat[4] = {0, 0, 0, 0};
  p.levelRadius = flat;  // every diameter 1: interval widths 1, 0, 0, 0
  const ComposeTables z = Build(p);
  for (int i = 0; i < 4; ++i)
    for (int x = 0; x < static_cast<int>(kIntervalTableSize); ++x)
      ASSERT_EQ(z.IntervalTable(i)[x], x < 256 ? x : 255) << i << " " << x;
}

// Working / analysis sizes at which level diameters coincide: the thin images
// that are their own working size while their analysis size is the class
// size (m = min(working sides), s = min(analysis sides)).
struct ThinSizes {
  int w, h;
  uint16_t sw, sh;
  uint8_t d[5];
};
const ThinSizes kThinSizes[] = {
    {65535, 15, 640, 360, {0, 1, 1, 1, 1}},  // m / s below 1/8: every diameter 1
    {15, 65535, 360, 640, {0, 1, 1, 1, 1}},
    {31, 65535, 360, 640, {0, 1, 1, 1, 1}},
    {70, 3500, 360, 640, {0, 1, 1, 3, 3}},   // the top two coincide, and levels 1 and 2
    {3500, 70, 640, 360, {0, 1, 1, 3, 3}},
    {5000, 50, 640, 360, {0, 1, 1, 1, 3}},   // levels 1, 2, 3 coincide, the top does not
};

// A record through its division table, for level values a (lower) and b.
uint8_t Blend(const ComposeTables& t, const DistanceBlendRecord& r, int a, int b) {
  return t.IntervalTable(t.IntervalTableFor(r.intervalWidth))[a * r.lowerWeight + b * r.upperWeight];
}

// A pixel at the top diameter takes the top level's value also when the two
// top diameters coincide (a zero-width interval): weight 1 on level n-1, the
// identity division table. Before, both weights were 0 and the table of a
// zero-width interval held 255 everywhere: the pixel came out white.
TEST(BlendTable, CoincidingTopDiametersTakeTheTopLevel) {
  for (const ThinSizes& c : kThinSizes) {
    for (bool speed : {false, true}) {
      for (uint16_t fd : {0, 40, 200}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " speed " << speed << " fd " << fd);
        const ComposeTables t = Build(Params(fd, 255, speed, c.w, c.h, c.sw, c.sh));
        for (int i = 0; i < 5; ++i) ASSERT_EQ(t.LevelDiameters[i], c.d[i]);
        int tops = 0;
        for (int j = 0; j < kBlendSteps; ++j) {
          const DistanceBlendRecord& r = t.DistanceBlendTable[j];
          if (r.diameter != t.topDiameter) continue;
          ++tops;
          ASSERT_EQ(r.lowerLevel, 3) << j;
          ASSERT_EQ(r.upperLevel, 4) << j;
          ASSERT_EQ(r.lowerWeight, 0) << j;
          if (c.d[3] == c.d[4]) {
            ASSERT_EQ(r.upperWeight, 1) << j;
            ASSERT_EQ(r.intervalWidth, 0) << j;
          } else {
            ASSERT_EQ(r.upperWeight, c.d[4] - c.d[3]) << j;
            ASSERT_EQ(r.intervalWidth, c.d[4] - c.d[3]) << j;
          }
          for (int a : {0, 1, 77, 128, 254, 255})
            for (int b : {0, 1, 90, 128, 170, 255}) ASSERT_EQ(Blend(t, r, a, b), b) << j << " " << a;
        }
        EXPECT_GT(tops, 0);  // far behind the focus plane the lens blur exceeds the top
      }
    }
  }
}

// Every record of a table with coinciding diameters blends within one
// non-degenerate interval or sits on a level: the two weights add up to the
// interval width, or (zero width) are 0 and 1; a weighted mean of two equal
// values is that value; nothing divides to 255 unless the values are 255.
TEST(BlendTable, CoincidingDiametersBlendOnlyValidIntervals) {
  for (const ThinSizes& c : kThinSizes) {
    for (bool speed : {false, true}) {
      for (uint8_t strength : {255, 254, 170, 128, 85, 1}) {
        const ComposeTables t = Build(Params(250, strength, speed, c.w, c.h, c.sw, c.sh));
        for (int j = 0; j < kBlendSteps; ++j) {
          const DistanceBlendRecord& r = t.DistanceBlendTable[j];
          SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " speed " << speed << " strength "
                                          << int(strength) << " j " << j);
          ASSERT_EQ(r.upperLevel, r.lowerLevel + 1);
          ASSERT_EQ(r.intervalWidth, c.d[r.upperLevel] - c.d[r.lowerLevel]);
          if (r.intervalWidth == 0) {
            ASSERT_EQ(r.diameter, c.d[r.upperLevel]);
            ASSERT_EQ(r.lowerWeight, 0);
            ASSERT_EQ(r.upperWeight, 1);
          } else {
            ASSERT_LE(c.d[r.lowerLevel], r.diameter);
            ASSERT_LE(r.diameter, c.d[r.upperLevel]);
            ASSERT_EQ(r.lowerWeight + r.upperWeight, r.intervalWidth);
          }
          for (int v : {0, 1, 128, 200, 255}) ASSERT_EQ(Blend(t, r, v, v), v);
        }
      }
    }
  }
}

// The plain bracket search (first d[i] <= diameter < d[i + 1]), for the
// tables' own diameters.
int SearchLowerLevel(const uint8_t* d, int dia) {
  if (dia == d[4]) return 3;
  for (int i = 0; i < 4; ++i)
    if (d[i] <= dia && dia < d[i + 1]) return i;
  return 3;
}

// Speed mode renders the plain family only up to level n / 2 = 2, and the
// records in front of the focus plane are read with the
// plain family. A halved diameter never exceeds d[2]; at d[2] the search
// brackets (2, 3) with upper weight 0 (or, where d[3] = d[2], a pair above),
// which the composition read. These records now bracket (1, 2) with all
// weight on level 2: same value, same level map entry in the first case, and
// no level above 2.
TEST(BlendTable, SpeedModeFrontRecordsStayWithinTheRenderedPlainLevels) {
  struct Sizes {
    int w, h;
    uint16_t sw, sh;
    bool reachesD2;  // some front record has the halved diameter d[2]
  };
  const Sizes sizes[] = {
      {1707, 135, 640, 360, true},   // d = 0, 1, 3, 5, 7: top / 2 = 3 = d[2]
      {800, 600, 480, 360, true},    // d = 0, 7, 13, 21, 27: top / 2 = 13 = d[2]
      {600, 800, 360, 480, true},
      {960, 720, 480, 360, false},   // d = 0, 9, 17, 25, 33: top / 2 = 16
      {1280, 720, 640, 360, false},
      {70, 3500, 360, 640, true},    // d = 0, 1, 1, 3, 3: top / 2 = 1 = d[1] = d[2]
      {5000, 50, 640, 360, true},    // d = 0, 1, 1, 1, 3: the search gave (3, 4)
      {65535, 15, 640, 360, false},  // d = 0, 1, 1, 1, 1: top / 2 = 0
  };
  for (const Sizes& z : sizes) {
    int rebracketed = 0;
    for (uint16_t fd : {0, 30, 120, 400, 1000}) {
      for (uint8_t strength : {255, 254, 200}) {
        const ComposeTables t = Build(Params(fd, strength, true, z.w, z.h, z.sw, z.sh));
        const uint8_t* d = t.LevelDiameters;
        ASSERT_LE(t.topDiameter / 2, d[2]);
        for (int j = 0; j < t.focusIndex && j < kBlendSteps; ++j) {
          const DistanceBlendRecord& r = t.DistanceBlendTable[j];
          SCOPED_TRACE(testing::Message() << z.w << "x" << z.h << " fd " << fd << " strength "
                                          << int(strength) << " j " << j);
          ASSERT_LE(r.upperLevel, 2);
          ASSERT_EQ(r.upperLevel, r.lowerLevel + 1);
          const int lo = SearchLowerLevel(d, r.diameter);
          if (lo + 1 <= 2) {  // as before
            ASSERT_EQ(r.lowerLevel, lo);
            ASSERT_EQ(r.lowerWeight, d[lo + 1] - r.diameter);
            ASSERT_EQ(r.upperWeight, r.diameter - d[lo]);
            continue;
          }
          ++rebracketed;
          ASSERT_EQ(r.diameter, d[2]);
          ASSERT_EQ(r.lowerLevel, 1);
          ASSERT_EQ(r.lowerWeight, 0);
          ASSERT_EQ(r.intervalWidth, d[2] - d[1]);
          ASSERT_EQ(r.upperWeight, d[2] == d[1] ? 1 : d[2] - d[1]);
          // The composition's level map entry: level 2,
          // as the search's (2, 3) with upper weight 0 gave.
          const int mapped = r.upperWeight > r.lowerWeight && r.upperLevel + 1 < 5 ? r.upperLevel
                                                                                  : r.lowerLevel;
          ASSERT_EQ(mapped, 2);
          if (d[3] != d[2]) {
            ASSERT_EQ(lo, 2);
            ASSERT_EQ(d[3] - r.diameter, d[3] - d[2]);  // the search's lower weight: all on level 2
          }
          if (d[1] != d[2]) {
            ASSERT_NE(r.intervalWidth, 0);  // no zero-width interval where the levels differ
          }
          for (int a : {0, 3, 128, 255})
            for (int b : {0, 1, 99, 255}) ASSERT_EQ(Blend(t, r, a, b), b);
        }
      }
    }
    SCOPED_TRACE(testing::Message() << z.w << "x" << z.h);
    if (z.reachesD2) {
      EXPECT_GT(rebracketed, 0);
    } else {
      EXPECT_EQ(rebracketed, 0);
    }
  }
}

TEST(BlendTable, SaturatingConversion) {
  EXPECT_EQ(SaturatingFloatToU32(std::numeric_limits<float>::infinity()), UINT32_MAX);
  EXPECT_EQ(SaturatingFloatToU32(5e9f), UINT32_MAX);
  EXPECT_EQ(SaturatingFloatToU32(std::numeric_limits<float>::quiet_NaN()), 0u);
  EXPECT_EQ(SaturatingFloatToU32(-3.0f), 0u);
  EXPECT_EQ(SaturatingFloatToU32(12.99f), 12u);
}

}  // namespace
