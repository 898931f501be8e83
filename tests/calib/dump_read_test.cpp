// Values read at fixed places of a dump: the embedded container, identity
// words, focus values, the version text and the writer-side forms.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calib/dump_key.h"
#include "calib/dump_operations.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

TEST(DumpRead, EmbeddedContainer) {
  struct Case {
    uint32_t len, at;
  };
  for (const Case& c : {Case{4096, 1595}, Case{8192, 4163}}) {
    const std::vector<uint8_t> dump = calib_test::RandomBytes(c.len, c.len);
    std::vector<uint8_t> out(1643 + 1, 0xEE);
    uint32_t size = 0;
    ASSERT_EQ(ExtractCalibrationFromDump(c.len, dump.data(), &size, out.data()), 1u);
    EXPECT_EQ(size, 1643u);
    EXPECT_EQ(0, std::memcmp(out.data(), dump.data() + c.at, 1643));
    EXPECT_EQ(out[1643], 0xEE);
    uint8_t* area = nullptr;
    size = 0;
    ASSERT_EQ(ExtractDumpCalibrationAlt(&area, &size, dump.data(), c.len), 0u);
    EXPECT_EQ(area, DumpContainerArea);
    EXPECT_EQ(size, 1643u);
    EXPECT_EQ(0, std::memcmp(area, dump.data() + c.at, 1643));
  }
  const std::vector<uint8_t> dump(2048, 1);
  std::vector<uint8_t> out(1643, 0xEE);
  uint32_t size = 7;
  EXPECT_EQ(ExtractCalibrationFromDump(2048, dump.data(), &size, out.data()), 0u);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(out, std::vector<uint8_t>(1643, 0xEE));
  uint8_t* area = nullptr;
  EXPECT_EQ(ExtractDumpCalibrationAlt(&area, &size, dump.data(), 2048), 0x600Fu);
}

TEST(DumpRead, IdentityWords) {
  std::vector<uint8_t> dump(8192, 0);
  const uint32_t at[4] = {18, 20, 2066, 2068};
  for (int k = 0; k < 4; ++k) {
    dump[at[k]] = static_cast<uint8_t>(0x10 + k);
    dump[at[k] + 1] = static_cast<uint8_t>(0xA0 + k);
  }
  uint16_t a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(ReadDumpWords(8192, dump.data(), &a, &b, &c, &d), 1u);
  EXPECT_EQ(a, 0xA010);
  EXPECT_EQ(b, 0xA111);
  EXPECT_EQ(c, 0xA212);
  EXPECT_EQ(d, 0xA313);
  uint16_t w = 5;
  EXPECT_EQ(ReadDumpWords(4096, dump.data(), &w, &w, &w, &w), 0u);
  EXPECT_EQ(w, 5);
  a = b = c = d = 0;
  EXPECT_EQ(ReadDumpWordsAlt(&a, &b, &c, &d, dump.data(), 8192), 0u);
  EXPECT_EQ(d, 0xA313);
  EXPECT_EQ(ReadDumpWordsAlt(&w, &w, &w, &w, dump.data(), 1024), 0u);
  EXPECT_EQ(w, 5);
}

TEST(DumpRead, FocusValues) {
  struct Case {
    uint32_t kind;
    uint32_t at[4];
    float factor, span;
  };
  const Case cases[] = {{5, {5853, 5993, 6063, 6203}, 0.5f, 0.1493f},
                        {6, {6976, 7116, 7186, 7326}, 0.25f, 0.1624f}};
  for (const Case& c : cases) {
    std::vector<uint8_t> dump(8192, 0);
    const uint16_t v[4] = {300, 520, 310, 540};  // A, B, C, D, big-endian
    for (int k = 0; k < 4; ++k) {
      dump[c.at[k]] = static_cast<uint8_t>(v[k] >> 8);
      dump[c.at[k] + 1] = static_cast<uint8_t>(v[k] & 0xFF);
    }
    float slope = 0, base = 0;
    ASSERT_EQ(ReadDumpFocusValues(c.kind, dump.data(), &slope, &base), 1u);
    const float b = static_cast<float>(300 + 310) * c.factor;
    const float far = static_cast<float>(520 + 540) * c.factor;
    EXPECT_EQ(base, b);
    EXPECT_EQ(slope, (far - b) / c.span);
  }
  std::vector<uint8_t> dump(8192, 1);
  float slope = 9, base = 9;
  EXPECT_EQ(ReadDumpFocusValues(7, dump.data(), &slope, &base), 0u);
  EXPECT_EQ(slope, 9);
  EXPECT_EQ(base, 9);
}

TEST(DumpRead, LibraryVersionText) {
  struct Case {
    int32_t size;
    int copied;
  };
  for (const Case& c : {Case{0, 0}, Case{3, 3}, Case{6, 6}, Case{10, 6}, Case{-4, 0}}) {
    char buf[10];
    std::memset(buf, 'x', sizeof buf);
    GetDumpLibraryVersion(buf, c.size);
    const char expect[6] = {'0', '.', '0', '0', '3', '\0'};
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(buf[i], i < c.copied ? expect[i] : 'x') << c.size << " at " << i;
    }
  }
}

}  // namespace
}  // namespace dmfoq
