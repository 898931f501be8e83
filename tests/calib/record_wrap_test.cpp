// Wrapping and unwrapping of single records: round trips, the check-word
// places, wrong keys, damaged envelopes, the word cipher on its own, and the
// wiping of the key copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calib/aes.h"
#include "calib/check_words.h"
#include "calib/cipher_constants.h"
#include "calib/default_key.h"
#include "calib/record_unwrap.h"
#include "calib/record_wrap.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

using calib_test::PlainRecord;
using calib_test::TestKey;

struct Version {
  uint32_t plain, wrapped;
  uint32_t (*wrap)(uint8_t*, const uint8_t*, const uint8_t*, uint32_t*);
  int32_t (*unwrap)(uint8_t*, const uint8_t*, const uint8_t*);
};

const Version kVersions[] = {
    {464, 496, WrapCalibrationRecordV1, UnwrapCalibrationRecordV1},
    {512, 544, WrapCalibrationRecordV3, UnwrapCalibrationRecordV3},
};

std::vector<uint8_t> Wrap(const Version& v, const std::vector<uint8_t>& record,
                          const std::vector<uint8_t>& key) {
  std::vector<uint8_t> out(v.wrapped);
  uint32_t len = 0;
  EXPECT_EQ(v.wrap(out.data(), record.data(), key.data(), &len), 0u);
  EXPECT_EQ(len, v.wrapped);
  return out;
}

TEST(RecordWrap, RoundTripRestoresRecord) {
  for (const Version& v : kVersions) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << v.plain << " seed " << seed);
      const std::vector<uint8_t> record = PlainRecord(v.plain, seed);
      const std::vector<uint8_t> key = TestKey(seed);
      const std::vector<uint8_t> wrapped = Wrap(v, record, key);
      std::vector<uint8_t> out(v.plain, 0xCD);
      ASSERT_EQ(v.unwrap(out.data(), wrapped.data(), key.data()), 0);
      EXPECT_EQ(out, record);
    }
  }
}

TEST(RecordWrap, WrappedFormHidesRecord) {
  for (const Version& v : kVersions) {
    const std::vector<uint8_t> record = PlainRecord(v.plain, 3);
    const std::vector<uint8_t> a = Wrap(v, record, TestKey(3));
    const std::vector<uint8_t> b = Wrap(v, record, TestKey(3));
    // Fresh random ivs: the same record never wraps to the same bytes.
    EXPECT_NE(a, b);
    EXPECT_EQ(std::search(a.begin(), a.end(), record.begin() + 36, record.begin() + 84),
              a.end());
  }
}

TEST(RecordWrap, VersionThreeClearsWordsAfterCheck) {
  // Bytes 504..511 hold the cleared word and the check words; whatever a
  // caller leaves there, unwrapping gives zeros and the rest unchanged.
  std::vector<uint8_t> record = PlainRecord(512, 5);
  for (int i = 504; i < 512; ++i) record[i] = static_cast<uint8_t>(0x90 + i);
  const std::vector<uint8_t> key = TestKey(5);
  const std::vector<uint8_t> wrapped = Wrap(kVersions[1], record, key);
  std::vector<uint8_t> out(512);
  ASSERT_EQ(UnwrapCalibrationRecordV3(out.data(), wrapped.data(), key.data()), 0);
  for (int i = 0; i < 512; ++i) EXPECT_EQ(out[i], i >= 504 ? 0 : record[i]) << i;
}

TEST(RecordWrap, VersionOneCheckPlacesMustBeZero) {
  const std::vector<uint8_t> key = TestKey(6);
  for (int place : {230, 231, 462, 463}) {
    SCOPED_TRACE(place);
    std::vector<uint8_t> record = PlainRecord(464, 6);
    record[place] = 0x5A;
    const std::vector<uint8_t> wrapped = Wrap(kVersions[0], record, key);
    std::vector<uint8_t> out(464);
    EXPECT_EQ(UnwrapCalibrationRecordV1(out.data(), wrapped.data(), key.data()), -1);
  }
}

TEST(RecordWrap, WrongKeyFails) {
  for (const Version& v : kVersions) {
    const std::vector<uint8_t> record = PlainRecord(v.plain, 7);
    const std::vector<uint8_t> key = TestKey(7);
    const std::vector<uint8_t> wrapped = Wrap(v, record, key);
    for (int byte : {0, 13, 31}) {
      std::vector<uint8_t> wrong = key;
      wrong[byte] ^= 0x01;
      std::vector<uint8_t> out(v.plain);
      EXPECT_EQ(v.unwrap(out.data(), wrapped.data(), wrong.data()), -1) << v.plain << " " << byte;
    }
  }
}

TEST(RecordWrap, DamagedEnvelopeFails) {
  for (const Version& v : kVersions) {
    const std::vector<uint8_t> record = PlainRecord(v.plain, 8);
    const std::vector<uint8_t> key = TestKey(8);
    const std::vector<uint8_t> good = Wrap(v, record, key);
    // First unwrap succeeds, so the work area holds a valid record.
    std::vector<uint8_t> out(v.plain);
    ASSERT_EQ(v.unwrap(out.data(), good.data(), key.data()), 0);
    struct Damage {
      const char* name;
      uint32_t at;
      uint8_t value;
    };
    const Damage damages[] = {
        {"iv", 20, 0},           {"first_block", 40, 0},  {"middle_block", 300, 0},
        {"last_block", v.wrapped - 1, 0}, {"mode", 6, 7},  {"padding_flag", 8, 5},
    };
    for (const Damage& d : damages) {
      SCOPED_TRACE(d.name);
      std::vector<uint8_t> bad = good;
      if (d.value) bad[d.at] = d.value; else bad[d.at] ^= 0x80;
      EXPECT_EQ(v.unwrap(out.data(), bad.data(), key.data()), -1);
    }
  }
}

TEST(RecordWrap, AllZeroRecordNeverUnwraps) {
  // Zero words have matching XOR and sum (both 0), yet they are refused.
  const std::vector<uint8_t> key = TestKey(9);
  for (const Version& v : kVersions) {
    std::vector<uint8_t> zero(v.plain, 0), env(v.wrapped);
    uint32_t len = v.wrapped;
    ASSERT_EQ(EncryptBufferAes(key.data(), 32, zero.data(), v.plain, env.data(), &len), 0u);
    std::vector<uint8_t> out(v.plain);
    EXPECT_EQ(v.unwrap(out.data(), env.data(), key.data()), -1);
  }
  std::vector<uint8_t> words(464, 0);
  EXPECT_EQ(VerifyCheckWordsMidEnd(reinterpret_cast<uint16_t*>(words.data()), 464), -1);
}

TEST(RecordWrap, KeyCopyIsWipedAfterUse) {
  for (const Version& v : kVersions) {
    const std::vector<uint8_t> record = PlainRecord(v.plain, 10);
    const std::vector<uint8_t> key = TestKey(10);
    const std::vector<uint8_t> wrapped = Wrap(v, record, key);
    EXPECT_EQ(std::vector<uint8_t>(CipherKey32, CipherKey32 + 32), std::vector<uint8_t>(32, 0));
    std::vector<uint8_t> out(v.plain);
    ASSERT_EQ(v.unwrap(out.data(), wrapped.data(), key.data()), 0);
    EXPECT_EQ(std::vector<uint8_t>(CipherKey32, CipherKey32 + 32), std::vector<uint8_t>(32, 0));
  }
}

TEST(RecordWrap, NullArgumentsAreRefused) {
  std::vector<uint8_t> buf(544), key = TestKey(1);
  uint32_t len = 0;
  EXPECT_EQ(WrapCalibrationRecordV1(nullptr, buf.data(), key.data(), &len), 0x600Au);
  EXPECT_EQ(WrapCalibrationRecordV3(buf.data(), nullptr, key.data(), &len), 0x600Au);
  EXPECT_EQ(UnwrapCalibrationRecordV1(buf.data(), buf.data(), nullptr), -1);
  EXPECT_EQ(UnwrapCalibrationRecordV3(nullptr, buf.data(), key.data()), -1);
}

TEST(RecordWrap, DerivedKeyFormsResolveTheKey) {
  const std::vector<uint8_t> record = PlainRecord(464, 11);
  std::vector<uint8_t> wrapped(496), out(464);
  uint32_t len = 0;
  // No key: the built-in one.
  ASSERT_EQ(WrapRecordV1DerivedKey(wrapped.data(), &len, record.data(), nullptr, 0), 0u);
  ASSERT_EQ(UnwrapCalibrationRecordV1(out.data(), wrapped.data(), DefaultCalibrationKey()), 0);
  EXPECT_EQ(out, record);
  // A dump of an unsupported size derives nothing.
  std::vector<uint8_t> dump(3000, 1);
  EXPECT_EQ(WrapRecordV3DerivedKey(wrapped.data(), &len, PlainRecord(512, 1).data(), dump.data(),
                                   3000), 0x600Cu);
}

// The word step alone: its two directions are inverse on any content, the
// seed bytes are stored transformed, and the other bytes change.
TEST(RecordWordCipher, DirectionsAreInverse) {
  for (uint32_t len : {464u, 512u}) {
    for (uint32_t seed = 0; seed < 16; ++seed) {
      const std::vector<uint8_t> in = calib_test::RandomBytes(len, seed + 100);
      std::vector<uint8_t> mid(len), back(len);
      CipherRecordWordsOnWrap(mid.data(), in.data(), len, kRecordSeedPositions);
      CipherRecordWordsOnUnwrap(back.data(), mid.data(), len, kRecordSeedPositions);
      ASSERT_EQ(back, in) << len << " " << seed;
      for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(mid[kRecordSeedPositions[k]], TransformSeedByte(in[kRecordSeedPositions[k]], k));
      }
      size_t same = 0;
      for (uint32_t i = 0; i < len; ++i) same += mid[i] == in[i];
      EXPECT_LT(same, len / 8);
    }
  }
}

TEST(RecordWordCipher, SeedByteChangesWholeCipher) {
  const std::vector<uint8_t> in = calib_test::RandomBytes(464, 55);
  std::vector<uint8_t> a(464), b(464);
  CipherRecordWordsOnWrap(a.data(), in.data(), 464, kRecordSeedPositions);
  for (uint32_t k = 0; k < 4; ++k) {
    std::vector<uint8_t> in2 = in;
    in2[kRecordSeedPositions[k]] ^= 1;
    CipherRecordWordsOnWrap(b.data(), in2.data(), 464, kRecordSeedPositions);
    size_t same = 0;
    for (uint32_t i = 0; i < 464; ++i) same += a[i] == b[i];
    EXPECT_LT(same, 464u / 8) << k;
  }
}

TEST(RecordWordCipher, BadArgumentsLeaveOutputAlone) {
  const std::vector<uint8_t> in(520, 3);
  const uint32_t unordered[4] = {5, 4, 100, 200};
  const uint32_t outside[4] = {1, 2, 3, 464};
  struct Case {
    uint32_t len;
    const uint32_t* positions;
  };
  const Case cases[] = {{463, kRecordSeedPositions}, {0, kRecordSeedPositions},
                        {464, nullptr}, {464, unordered}, {464, outside}};
  for (const Case& c : cases) {
    std::vector<uint8_t> out(520, 0xEE);
    CipherRecordWordsOnUnwrap(out.data(), in.data(), c.len, c.positions);
    CipherRecordWordsOnWrap(out.data(), in.data(), c.len, c.positions);
    EXPECT_EQ(out, std::vector<uint8_t>(520, 0xEE)) << c.len;
  }
}

TEST(RecordWordCipher, ConstantsFitTheRecords) {
  for (int k = 0; k < 4; ++k) {
    const uint32_t q = kRecordSeedPositions[k];
    if (k) {
      EXPECT_LT(kRecordSeedPositions[k - 1], q);
    }
    EXPECT_LT(q, 464u);
    for (uint32_t place : {230u, 231u, 462u, 463u}) EXPECT_NE(q, place);
    EXPECT_EQ(TransformSeedByte(TransformSeedByte(0x37, k), k), 0x37);
  }
  int complemented = 0;
  for (uint8_t c : kRecordSeedComplement) complemented += c;
  EXPECT_EQ(complemented, 3);
  // Field exchanges: sixteen distinct words each, none holding check words.
  for (const auto* table : {&kFieldExchangeV1, &kFieldExchangeV3}) {
    const bool v1 = table == &kFieldExchangeV1;
    std::vector<int> seen(128, 0);
    for (const auto& pair : *table) {
      for (uint8_t w : pair) {
        EXPECT_LT(w, v1 ? 116 : 128);
        EXPECT_EQ(seen[w]++, 0);
        EXPECT_TRUE(v1 ? (w != 57 && w != 115) : (w != 126 && w != 127)) << int{w};
      }
    }
  }
}

TEST(RecordFieldExchange, IsItsOwnInverse) {
  for (uint32_t len : {464u, 512u}) {
    const std::vector<uint8_t> r = calib_test::RandomBytes(len, len);
    std::vector<uint8_t> x = r;
    if (len == 464) ExchangeRecordFieldsV1(x.data()); else ExchangeRecordFieldsV3(x.data());
    EXPECT_NE(x, r);
    if (len == 464) ExchangeRecordFieldsV1(x.data()); else ExchangeRecordFieldsV3(x.data());
    EXPECT_EQ(x, r);
  }
}

}  // namespace
}  // namespace dmfoq
