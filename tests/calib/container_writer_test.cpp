// The container writers: every plain size of the mapping wraps and its
// records unwrap back; status codes; size mapping; table assembly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calib/container_writer.h"
#include "calib/default_key.h"
#include "calib/record_unwrap.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

using calib_test::PlainRecord;

struct Mapping {
  uint32_t plain, wrapped, version, entries;
  bool head;
};

const Mapping kMappings[] = {
    {464, 496, 1, 1, false},  {1398, 1499, 1, 3, false}, {1403, 1499, 1, 3, true},
    {2796, 2993, 1, 6, false}, {2801, 2993, 1, 6, true},  {512, 544, 3, 1, false},
    {1542, 1643, 3, 3, false}, {1547, 1643, 3, 3, true},
};

// A plain container of the mapping: optional 5-byte head, then entries
// {id, distanceTenths, record} (or a bare record).
std::vector<uint8_t> PlainContainer(const Mapping& m, std::vector<std::vector<uint8_t>>* records) {
  const uint32_t rec = m.version == 1 ? 464 : 512;
  std::vector<uint8_t> data;
  if (m.head) data = {9, 8, 7, 6, 5};
  for (uint32_t k = 0; k < m.entries; ++k) {
    records->push_back(PlainRecord(rec, 40 + k + m.plain));
    if (m.entries > 1) {
      data.push_back(static_cast<uint8_t>(0x10 + k));
      data.push_back(static_cast<uint8_t>(50 - 10 * k));
    }
    data.insert(data.end(), records->back().begin(), records->back().end());
  }
  EXPECT_EQ(data.size(), m.plain);
  return data;
}

// Unwraps every record of a wrapped container and compares with the input.
void ExpectUnwrapsTo(const Mapping& m, const std::vector<uint8_t>& wrapped,
                     const std::vector<std::vector<uint8_t>>& records, const uint8_t* key) {
  const uint32_t rec = m.version == 1 ? 464 : 512;
  for (uint32_t k = 0; k < m.entries; ++k) {
    const uint32_t at = m.entries == 1 ? 0 : 5 + k * (rec + 34);
    if (m.entries > 1) {
      EXPECT_EQ(wrapped[at], 0x10 + k);
      EXPECT_EQ(wrapped[at + 1], 50 - 10 * k);
    }
    std::vector<uint8_t> out(rec);
    const uint8_t* w = wrapped.data() + at + (m.entries == 1 ? 0 : 2);
    const int32_t r = m.version == 1 ? UnwrapCalibrationRecordV1(out.data(), w, key)
                                     : UnwrapCalibrationRecordV3(out.data(), w, key);
    ASSERT_EQ(r, 0) << "entry " << k;
    EXPECT_EQ(out, records[k]) << "entry " << k;
  }
}

TEST(ContainerWriter, EverySizeOfTheMappingRoundTrips) {
  const std::vector<uint8_t> key = calib_test::TestKey(1);
  for (const Mapping& m : kMappings) {
    SCOPED_TRACE(m.plain);
    std::vector<std::vector<uint8_t>> records;
    const std::vector<uint8_t> data = PlainContainer(m, &records);
    std::vector<uint8_t> out(m.wrapped + 7, 0xEE);
    uint32_t outSize = 0;
    ASSERT_EQ(WrapCalibrationData(out.data(), &outSize, data.data(), m.plain, key.data(), 32), 0u);
    ASSERT_EQ(outSize, m.wrapped);
    for (size_t i = m.wrapped; i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE);  // stays inside
    out.resize(m.wrapped);
    if (m.entries > 1) {
      EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 5), std::vector<uint8_t>(5, 0));
    }
    ExpectUnwrapsTo(m, out, records, key.data());
  }
}

TEST(ContainerWriter, EntryWritersWithTheirAreaAndDefaultKey) {
  struct Case {
    uint32_t version;
    int32_t count;
    uint32_t wrapped;
  };
  const Case cases[] = {{1, 1, 496}, {1, 3, 1499}, {1, 6, 2993}, {3, 1, 544}, {3, 3, 1643}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << "x" << c.count);
    const uint32_t rec = c.version == 1 ? 464 : 512;
    std::vector<std::vector<uint8_t>> records;
    std::vector<uint8_t> entries;
    for (int32_t k = 0; k < c.count; ++k) {
      records.push_back(PlainRecord(rec, 70 + k));
      entries.push_back(static_cast<uint8_t>(0x10 + k));
      entries.push_back(static_cast<uint8_t>(50 - 10 * k));
      entries.insert(entries.end(), records.back().begin(), records.back().end());
    }
    uint8_t* out = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(WrapCalibrationContainerDefaultKey(&out, &size, entries.data(), c.version, c.count),
              0u);
    EXPECT_EQ(out, WrapContainerArea);
    ASSERT_EQ(size, c.wrapped);
    const Mapping m{0, c.wrapped, c.version, static_cast<uint32_t>(c.count), false};
    ExpectUnwrapsTo(m, std::vector<uint8_t>(out, out + size), records, DefaultCalibrationKey());
  }
  uint8_t* out = nullptr;
  uint32_t size = 0;
  std::vector<uint8_t> entries(6 * 514);
  for (auto vc : {std::pair<uint32_t, int32_t>{1, 2}, {1, 0}, {3, 6}, {2, 1}, {1, -1}}) {
    EXPECT_EQ(WrapCalibrationContainer(&out, &size, entries.data(), vc.first, vc.second, nullptr,
                                       0), 0x600Eu);
  }
  std::vector<uint8_t> dump(1000, 0);
  EXPECT_EQ(WrapCalibrationContainer(&out, &size, entries.data(), 1, 3, dump.data(), 1000),
            0x600Cu);
}

TEST(ContainerWriter, SizeDrivenWriterStatusCodes) {
  std::vector<uint8_t> data(2801, 1), out(2993);
  EXPECT_EQ(WrapCalibrationContainerDerivedKey(out.data(), 495, data.data(), 464, nullptr, 0),
            0x6011u);
  EXPECT_EQ(WrapCalibrationContainerDerivedKey(out.data(), 1498, data.data(), 1403, nullptr, 0),
            0x6011u);
  EXPECT_EQ(WrapCalibrationContainerDerivedKey(out.data(), 2993, data.data(), 465, nullptr, 0),
            0x600Eu);
  std::vector<uint8_t> dump(3000, 0);
  EXPECT_EQ(WrapCalibrationContainerDerivedKey(out.data(), 2993, data.data(), 512, dump.data(),
                                               3000), 0x600Cu);
  uint32_t size = 0;
  struct Case {
    uint32_t size;
    uint32_t expect;
  };
  const Case cases[] = {{0, 0x600A}, {496, 0x6013}, {1499, 0x6013}, {2993, 0x6013},
                        {544, 0x6013}, {1643, 0x6013}, {500, 0x6002}, {465, 0x6002}};
  for (const Case& c : cases) {
    EXPECT_EQ(WrapCalibrationData(out.data(), &size, data.data(), c.size, nullptr, 0), c.expect)
        << c.size;
  }
}

TEST(ContainerWriter, SizeMappingBothWays) {
  for (const Mapping& m : kMappings) {
    uint32_t w = 0;
    EXPECT_EQ(GetWrappedSize(&w, m.plain), 0u);
    EXPECT_EQ(w, m.wrapped);
    uint32_t p = 0;
    EXPECT_EQ(GetUnwrappedSize(&p, m.wrapped, 0), 0u);
    EXPECT_EQ(p, m.head || m.plain == 1398 || m.plain == 2796 || m.plain == 1542
                     ? (m.version == 1 ? (m.entries == 3 ? 1398u : 2796u) : 1542u)
                     : m.plain);
  }
  uint32_t v = 0;
  EXPECT_EQ(GetWrappedSize(&v, 0), 0x600Au);
  EXPECT_EQ(GetWrappedSize(&v, 544), 0x6013u);
  EXPECT_EQ(GetWrappedSize(&v, 1000), 0x6002u);
}

// Every size the reverse mapping knows or refuses. Only the plain container
// sizes (a bare record, or a table with its head) are "plain given"; the
// headless tables 1398, 2796 and 1542 are writer input, not containers, and
// fall under "not recognised" like any other size.
TEST(ContainerWriter, UnwrappedSizeOfEverySize) {
  constexpr uint32_t kUntouched = 0xDEADBEEF;
  struct Case {
    uint32_t size, dumpLen, status, out;
  };
  const Case cases[] = {
      {496, 0, 0, 464},       {1499, 0, 0, 1398},     {2993, 0, 0, 2796},
      {544, 0, 0, 512},       {1643, 0, 0, 1542},
      // a container inside a dump, whatever size is given
      {0, 4096, 0, 1542},     {0, 8192, 0, 1542},     {1547, 4096, 0, 1542},
      {1000, 8192, 0, 1542},
      {0, 0, 0x600A, kUntouched},
      {464, 0, 0x6012, kUntouched},   {1403, 0, 0x6012, kUntouched},
      {2801, 0, 0x6012, kUntouched},  {512, 0, 0x6012, kUntouched},
      {1547, 0, 0x6012, kUntouched},
      {1398, 0, 0x6002, kUntouched},  {2796, 0, 0x6002, kUntouched},
      {1542, 0, 0x6002, kUntouched},  {466, 0, 0x6002, kUntouched},
      {514, 0, 0x6002, kUntouched},   {465, 0, 0x6002, kUntouched},
      {1, 0, 0x6002, kUntouched},     {1000, 2048, 0x6002, kUntouched},
      {0, 1024, 0x6002, kUntouched},  {0xFFFFFFFF, 0, 0x6002, kUntouched},
      {1542, 4095, 0x6002, kUntouched},
  };
  for (const Case& c : cases) {
    uint32_t v = kUntouched;
    EXPECT_EQ(GetUnwrappedSize(&v, c.size, c.dumpLen), c.status) << c.size << " " << c.dumpLen;
    EXPECT_EQ(v, c.out) << c.size << " " << c.dumpLen;
  }
}

TEST(ContainerWriter, AssembleThreeEntries) {
  const std::vector<uint8_t> a = PlainRecord(464, 1), b = PlainRecord(464, 2), c(3, 0x77);
  const uint8_t distances[3] = {50, 40, 30};
  uint32_t size = 0;
  ASSERT_EQ(ComputeContainerSize(&size, 464, 464, 3), 0u);
  ASSERT_EQ(size, 464u + 464 + 3 + 11);
  std::vector<uint8_t> out(size + 1, 0xEE);
  ASSERT_EQ(AssembleContainerEntries(out.data(), a.data(), 464, b.data(), 464, c.data(), 3,
                                     distances, 0x42), 0u);
  std::vector<uint8_t> expect = {0, 0, 0, 0, 0x42, 0, 50};
  expect.reserve(out.size());
  expect.insert(expect.end(), a.begin(), a.end());
  expect.insert(expect.end(), {0, 40});
  expect.insert(expect.end(), b.begin(), b.end());
  expect.insert(expect.end(), {0, 30});
  expect.insert(expect.end(), c.begin(), c.end());
  expect.push_back(0xEE);
  EXPECT_EQ(out, expect);
  EXPECT_EQ(ComputeContainerSize(&size, 0xFFFFFFF0u, 10, 10), 0x6011u);
}

TEST(ContainerWriter, RoundUpToMultiple) {
  struct Case {
    int32_t value, step, expect;
  };
  const Case cases[] = {{17, 16, 32}, {32, 16, 32}, {0, 16, 0},  {1, 16, 16},  {20, 16, 32},
                        {5, 0, 5},    {-5, 4, -4},  {7, -4, 8},  {2147483647, 16, 2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundUpToMultiple(c.value, c.step), c.expect) << c.value << " " << c.step;
  }
}

}  // namespace
}  // namespace dmfoq
