// Known-answer data for the wrapped records and the dump keys (files in
// data/, written once by tools/calib-kat/make_kat.cpp and checked without
// the library by tools/calib-kat/verify.py: the envelopes with OpenSSL, the
// word cipher, check words, field exchange and key derivation by its own
// code). Unlike the round trips elsewhere, these catch a change that the
// writer and the reader would share: containers written before it must
// still read, and the writer must still produce the same inner bytes. The
// v1_seeds records carry seeds chosen so that, with v1 and v3, the key
// builder reads every byte of its table: a change to any one of them fails
// (tools/calib-kat/sweep_key_table.sh tries each).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "calib/aes.h"
#include "calib/calibration_container.h"
#include "calib/dump_key.h"
#include "calib/record_unwrap.h"
#include "calib/record_wrap.h"

namespace dmfoq {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadData(const std::string& name) {
  const std::string source = __FILE__;
  const std::string path = source.substr(0, source.find_last_of('/') + 1) + "data/" + name;
  Bytes bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  EXPECT_FALSE(bytes.empty()) << "missing known-answer file " << path;
  return bytes;
}

// Records of one version stored one after the other (envelopes likewise).
struct RecordSet {
  const char* prefix;
  uint32_t version, recordSize, count;
};
const RecordSet kRecordSets[] = {
    {"v1", 1, 464, 1}, {"v3", 3, 512, 1}, {"v1_seeds", 1, 464, 13}};

struct Wrapped {
  const RecordSet* set;
  uint32_t index;
  uint32_t version() const { return set->version; }
  uint32_t recordSize() const { return set->recordSize; }
};
std::string NameOf(const Wrapped& w) {
  return w.set->count == 1 ? w.set->prefix : w.set->prefix + ("_" + std::to_string(w.index));
}
void PrintTo(const Wrapped& w, std::ostream* os) { *os << NameOf(w); }

std::vector<Wrapped> AllRecords() {
  std::vector<Wrapped> all;
  for (const RecordSet& set : kRecordSets) {
    for (uint32_t i = 0; i < set.count; ++i) all.push_back({&set, i});
  }
  return all;
}

Bytes Slice(const Bytes& b, size_t size, uint32_t index) {
  return Bytes(b.begin() + index * size, b.begin() + (index + 1) * size);
}

class CalibrationKnownAnswer : public ::testing::TestWithParam<Wrapped> {
 protected:
  void SetUp() override {
    const RecordSet& set = *GetParam().set;
    const std::string p = set.prefix;
    const uint32_t size = set.recordSize;
    key_ = ReadData("key.bin");
    const Bytes records = ReadData(p + "_record.bin");
    const Bytes scrambled = ReadData(p + "_scrambled.bin");
    const Bytes wrapped = ReadData(p + "_wrapped.bin");
    ASSERT_EQ(key_.size(), 32u);
    ASSERT_EQ(records.size(), set.count * size);
    ASSERT_EQ(scrambled.size(), set.count * size);
    ASSERT_EQ(wrapped.size(), set.count * (size + 32));
    record_ = Slice(records, size, GetParam().index);
    scrambled_ = Slice(scrambled, size, GetParam().index);
    wrapped_ = Slice(wrapped, size + 32, GetParam().index);
  }
  Bytes key_, record_, scrambled_, wrapped_;
};

TEST_P(CalibrationKnownAnswer, EnvelopeDecryptsToScrambledRecord) {
  Bytes plain(GetParam().recordSize(), 0);
  uint32_t len = static_cast<uint32_t>(plain.size());
  DecryptBufferAes(key_.data(), 32, wrapped_.data(), static_cast<uint32_t>(wrapped_.size()),
                   plain.data(), &len);
  EXPECT_EQ(len, GetParam().recordSize());
  EXPECT_EQ(plain, scrambled_);
}

TEST_P(CalibrationKnownAnswer, RecordUnwrapsToPlainRecord) {
  Bytes out(GetParam().recordSize(), 0xEE);
  const int32_t r = GetParam().version() == 1
                        ? UnwrapCalibrationRecordV1(out.data(), wrapped_.data(), key_.data())
                        : UnwrapCalibrationRecordV3(out.data(), wrapped_.data(), key_.data());
  EXPECT_EQ(r, 0);
  EXPECT_EQ(out, record_);
}

// The whole reader: the size picks the layout, the explicit key opens it.
TEST_P(CalibrationKnownAnswer, ContainerReadsToPlainRecord) {
  uint8_t* table = nullptr;
  uint32_t version = 0, count = 0;
  ASSERT_EQ(LoadCalibration(&table, &version, &count, wrapped_.data(),
                            static_cast<uint32_t>(wrapped_.size()), key_.data(), 32),
            0u);
  EXPECT_EQ(version, GetParam().version());
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Bytes(table + 2, table + 2 + GetParam().recordSize()), record_);
  // 400.0 as calibrationDistance: 40 tenths.
  EXPECT_EQ(table[1], 40);
}

// The writer's header and iv are random, but what it enciphers is fixed by
// the record and the format: it must be the committed scrambled record.
TEST_P(CalibrationKnownAnswer, WriterScramblesToCommittedBytes) {
  Bytes out(GetParam().recordSize() + 32);
  uint32_t len = 0;
  const uint32_t status =
      GetParam().version() == 1 ? WrapCalibrationRecordV1(out.data(), record_.data(), key_.data(), &len)
                              : WrapCalibrationRecordV3(out.data(), record_.data(), key_.data(), &len);
  ASSERT_EQ(status, 0u);
  EXPECT_EQ(len, out.size());
  EXPECT_EQ(Bytes(WrapPlainArea, WrapPlainArea + GetParam().recordSize()), scrambled_);
}

INSTANTIATE_TEST_SUITE_P(Records, CalibrationKnownAnswer, ::testing::ValuesIn(AllRecords()),
                         [](const ::testing::TestParamInfo<Wrapped>& info) {
                           return NameOf(info.param);
                         });

TEST(CalibrationKnownAnswerDump, EveryLayoutDerivesCommittedKey) {
  const char* const dumps[] = {"dump_1024_first",  "dump_1024_second", "dump_2048",
                               "dump_4096",        "dump_8192_first",  "dump_8192_second",
                               "dump_8192_fallback"};
  for (const char* name : dumps) {
    const Bytes dump = ReadData(std::string(name) + ".bin");
    const Bytes expect = ReadData(std::string(name) + ".key");
    ASSERT_EQ(expect.size(), 32u) << name;
    Bytes key(32, 0xEE);
    EXPECT_EQ(DeriveCalibrationKey(static_cast<uint32_t>(dump.size()), dump.data(), key.data()), 1u)
        << name;
    EXPECT_EQ(key, expect) << name;
  }
}

}  // namespace
}  // namespace dmfoq
