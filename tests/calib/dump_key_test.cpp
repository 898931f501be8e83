// Key derivation from module memory dumps: determinism, which bytes feed
// the key for each size and layout, unsupported sizes, and key resolution.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "calib/default_key.h"
#include "calib/dump_key.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

using Range = std::pair<uint32_t, uint32_t>;  // [first, end)

struct Layout {
  const char* name;
  uint32_t size;
  std::vector<std::pair<uint32_t, uint8_t>> forced;  // bytes that select the layout
  std::vector<Range> regions;                       // bytes that feed the key
  std::vector<uint32_t> markers;                    // layout bytes: changed by no case
};

std::vector<Layout> Layouts() {
  std::vector<Range> first1024 = {{0, 32}, {320, 331}, {384, 395}, {448, 459}, {512, 523}};
  for (uint32_t g : {0u, 64u, 128u}) {
    first1024.push_back({g, g + 3});
    first1024.push_back({g + 16, g + 31});
  }
  const std::vector<uint32_t> pairs1024 = {544, 545, 559, 560, 574, 575};
  const std::vector<uint32_t> marks8192 = {3663, 4112, 4113, 4114, 4120};
  return {
      {"1024_first", 1024, {{544, 0}, {559, 0}, {574, 0}}, first1024, pairs1024},
      {"1024_second", 1024, {{544, 0}, {559, 2}, {560, 2}, {574, 0}}, {{544, 607}}, pairs1024},
      {"2048", 2048, {}, {{0, 256}}, {}},
      {"4096", 4096, {}, {{11, 15}, {1567, 1577}}, {}},
      {"8192_first", 8192, {{3663, 0x33}, {0, 0x56}, {1, 0x58}, {4, 0x01}, {5, 0x03}, {4120, 0}},
       {{0, 29}, {3625, 3635}}, {3663, 0, 1, 4, 5, 4112, 4113, 4114, 4120}},
      {"8192_second", 8192, {{3663, 0}, {4120, 2}, {4112, 1}, {4113, 0}, {4114, 1}},
       {{0, 12}, {18, 24}, {512, 1621}, {2048, 2054}}, marks8192},
      {"8192_fallback", 8192, {{3663, 0}, {4120, 0}}, {{0, 32}, {4096, 4112}, {6144, 6272}},
       marks8192},
  };
}

std::vector<uint8_t> DumpOf(const Layout& l, uint32_t seed) {
  std::vector<uint8_t> d = calib_test::RandomBytes(l.size, seed);
  for (auto [at, v] : l.forced) d[at] = v;
  return d;
}

std::vector<uint8_t> Key(const std::vector<uint8_t>& dump) {
  std::vector<uint8_t> key(32, 0xEE);
  EXPECT_EQ(DeriveCalibrationKey(static_cast<uint32_t>(dump.size()), dump.data(), key.data()), 1u);
  return key;
}

TEST(DumpKey, SameDumpSameKey) {
  for (const Layout& l : Layouts()) {
    const std::vector<uint8_t> dump = DumpOf(l, 1);
    EXPECT_EQ(Key(dump), Key(dump)) << l.name;
    EXPECT_NE(Key(dump), Key(DumpOf(l, 2))) << l.name;
  }
}

TEST(DumpKey, EveryRegionByteFeedsTheKeyAndNoOtherByteDoes) {
  for (const Layout& l : Layouts()) {
    SCOPED_TRACE(l.name);
    const std::vector<uint8_t> dump = DumpOf(l, 3);
    const std::vector<uint8_t> key = Key(dump);
    std::vector<bool> inside(l.size, false);
    for (const Range& r : l.regions) {
      for (uint32_t i = r.first; i < r.second; ++i) inside[i] = true;
    }
    const std::set<uint32_t> markers(l.markers.begin(), l.markers.end());
    int insideMisses = 0, outsideHits = 0;
    for (uint32_t i = 0; i < l.size; ++i) {
      if (markers.count(i)) continue;
      for (uint8_t flip : {0x01, 0x80}) {
        std::vector<uint8_t> changed = dump;
        changed[i] ^= flip;
        const bool differs = Key(changed) != key;
        if (inside[i] && !differs) {
          ++insideMisses;
          ADD_FAILURE() << "byte " << i << " inside a region does not feed the key";
        }
        if (!inside[i] && differs) {
          ++outsideHits;
          ADD_FAILURE() << "byte " << i << " outside every region changes the key";
        }
        if (insideMisses + outsideHits > 5) return;
      }
    }
  }
}

TEST(DumpKey, UnsupportedSizesDeriveNothing) {
  const std::vector<uint8_t> dump = calib_test::RandomBytes(8192, 4);
  for (uint32_t len : {0u, 32u, 1023u, 3000u, 4095u, 8193u}) {
    std::vector<uint8_t> key(32, 0xEE);
    EXPECT_EQ(DeriveCalibrationKey(len, dump.data(), key.data()), 0u) << len;
    EXPECT_EQ(key, std::vector<uint8_t>(32, 0)) << len;
  }
  std::vector<uint8_t> key(32, 0xEE);
  EXPECT_EQ(DeriveCalibrationKey(1024, nullptr, key.data()), 0u);
  EXPECT_EQ(DeriveCalibrationKey(1024, dump.data(), nullptr), 0u);
  uint8_t derived[32];
  uint32_t len = 99;
  EXPECT_EQ(DeriveKeyWords(1024, dump.data(), &len, derived), 1u);
  EXPECT_EQ(len, 8u);
  EXPECT_EQ(DeriveKeyWords(3000, dump.data(), &len, derived), 1u);
  EXPECT_EQ(len, 0u);
}

TEST(DumpKey, ResolutionOfKeyOrDump) {
  const std::vector<uint8_t> given = calib_test::TestKey(3);
  const std::vector<uint8_t> dump = calib_test::RandomBytes(2048, 5);
  std::vector<uint8_t> key(32);
  EXPECT_EQ(ResolveCalibrationKey(key.data(), nullptr, 0), 0u);
  EXPECT_EQ(0, std::memcmp(key.data(), DefaultCalibrationKey(), 32));
  EXPECT_EQ(ResolveCalibrationKey(key.data(), given.data(), 32), 0u);
  EXPECT_EQ(key, given);
  EXPECT_EQ(ResolveCalibrationKey(key.data(), dump.data(), 2048), 0u);
  EXPECT_EQ(key, Key(dump));
  EXPECT_EQ(ResolveCalibrationKey(key.data(), dump.data(), 3000), 0x600Cu);
}

// The two further forms of the fold read the fold's regions of a 1024-byte
// dump only; the second XORs its eight bytes into key bytes 0..7.
TEST(DumpKey, FoldVariantsReadOnlyTheFoldRegions) {
  const std::vector<uint8_t> dump = calib_test::RandomBytes(1024, 31);
  const std::vector<uint8_t> start = calib_test::RandomBytes(32, 32);
  std::vector<uint8_t> key = start;
  MixKeySourceVariant619(dump.data(), key.data());
  EXPECT_NE(std::vector<uint8_t>(key.begin(), key.begin() + 8),
            std::vector<uint8_t>(start.begin(), start.begin() + 8));
  EXPECT_TRUE(std::equal(key.begin() + 8, key.end(), start.begin() + 8));
  std::vector<uint8_t> twice = key;
  MixKeySourceVariant619(dump.data(), twice.data());
  EXPECT_EQ(twice, start);
  struct Case {
    uint32_t at;
    bool feeds;
  };
  // Fold fields at +0, +16, +21 of the groups at 0, 64, 128; sums at 384, 448, 512.
  const Case cases[] = {{0, true},    {66, true},   {150, true},  {390, true}, {522, true},
                        {3, false},   {40, false},  {320, false}, {523, false}, {1023, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> changed = dump;
    changed[c.at] ^= 0x01;
    std::vector<uint8_t> k2 = start;
    MixKeySourceVariant619(changed.data(), k2.data());
    EXPECT_EQ(k2 != key, c.feeds) << c.at;
    if (!c.feeds) {
      EXPECT_EQ(MixKeySourceVariant618(changed.data()), MixKeySourceVariant618(dump.data()))
          << c.at;
    }
  }
}

TEST(DumpKey, MixersSplitIntoThirds) {
  // 63 bytes: thirds [0, 21), [21, 42), [42, 63); selector 0 weighs them 3, 5, 7.
  std::vector<uint8_t> region(63, 0);
  region[20] = 1;
  EXPECT_EQ(MixKeySourceWord(region.data(), 0), 3);
  region[20] = 0;
  region[21] = 1;
  EXPECT_EQ(MixKeySourceWord(region.data(), 0), 5);
  EXPECT_EQ(MixKeySourceWord(region.data(), 3), 0);
  for (auto mix : {MixKeySourceThirdA, MixKeySourceThirdB, MixKeySourceThirdC,
                   MixKeySourceThirdD, MixKeySourceThirdE}) {
    EXPECT_EQ(mix(region.data(), 63, 3), 0);
    EXPECT_EQ(mix(region.data(), 63, -1), 0);
    EXPECT_EQ(mix(nullptr, 63, 0), mix(region.data(), 0, 0));
  }
}

}  // namespace
}  // namespace dmfoq
