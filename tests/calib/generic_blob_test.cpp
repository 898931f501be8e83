// Generic blobs: sizes, round trips of the three kinds, trailer checks, and
// readers that refuse short or inconsistent blobs without reading past them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "calib/default_key.h"
#include "calib/dump_key.h"
#include "calib/generic_blob.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

TEST(GenericBlob, Sizes) {
  struct Case {
    int32_t length;
    uint32_t kind, expect, status;
  };
  const Case cases[] = {{20, 0, 32, 0},   {20, 1, 76, 0},  {20, 2, 76, 0},     {32, 1, 76, 0},
                        {0, 0, 12, 0},    {0, 2, 44, 0},   {65535, 1, 65580, 0}, {5, 3, 0, 0x6010},
                        {-1, 0, 0, 0x6002}, {65536, 0, 0, 0x6002}};
  for (const Case& c : cases) {
    uint32_t size = 99;
    EXPECT_EQ(GetGenericBlobSize(&size, c.length, c.kind), c.status) << c.length;
    EXPECT_EQ(size, c.expect) << c.length << " kind " << c.kind;
  }
}

std::vector<uint8_t> Blob(const std::vector<uint8_t>& data, uint32_t kind, const uint8_t* key,
                          uint32_t keyLen) {
  uint32_t size = 0;
  EXPECT_EQ(GetGenericBlobSize(&size, static_cast<int32_t>(data.size()), kind), 0u);
  std::vector<uint8_t> blob(size, 0xEE);
  EXPECT_EQ(WrapGenericBlob(blob.data(), static_cast<int32_t>(size), data.data(),
                            static_cast<int32_t>(data.size()), key, keyLen, kind), 0u);
  return blob;
}

TEST(GenericBlob, RoundTripOfEveryKind) {
  const std::vector<uint8_t> key = calib_test::TestKey(4);
  for (uint32_t kind : {0u, 1u, 2u}) {
    for (uint32_t len : {0u, 1u, 15u, 16u, 20u, 33u, 300u}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " len " << len);
      const std::vector<uint8_t> data = calib_test::RandomBytes(len, len + 7);
      const std::vector<uint8_t> blob = Blob(data, kind, key.data(), 32);
      EXPECT_EQ(blob[0], kind);
      EXPECT_EQ(blob[1] | (blob[2] << 8), static_cast<int>(len));
      EXPECT_EQ(std::vector<uint8_t>(blob.begin() + 3, blob.begin() + 8),
                std::vector<uint8_t>(5, 0));
      uint32_t plain = 0;
      EXPECT_EQ(GetGenericBlobPlainSize(&plain, blob.data()), 0u);
      EXPECT_EQ(plain, len);
      std::vector<uint8_t> out(len + 4, 0xAB);
      ASSERT_EQ(UnwrapGenericBlob(out.data(), static_cast<int32_t>(len), blob.data(),
                                  static_cast<uint32_t>(blob.size()), key.data(), 32), 0u);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
      for (uint32_t i = len; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAB);  // no more than L
      std::vector<uint8_t> copy(len + 1, 0);
      uint32_t outSize = 0;
      ASSERT_EQ(UnwrapGenericBlobCopy(copy.data(), &outSize, blob.data(),
                                      static_cast<uint32_t>(blob.size()), key.data(), 32), 0u);
      EXPECT_EQ(outSize, len);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), copy.begin()));
    }
  }
}

TEST(GenericBlob, KindOneAlwaysUsesTheBuiltInKey) {
  const std::vector<uint8_t> data = calib_test::RandomBytes(40, 3);
  const std::vector<uint8_t> other = calib_test::TestKey(9);
  const std::vector<uint8_t> blob = Blob(data, 1, other.data(), 32);
  std::vector<uint8_t> out(40);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 40, blob.data(), static_cast<uint32_t>(blob.size()), nullptr, 0), 0u);
  EXPECT_EQ(out, data);
  // Kind 2 without a key is the built-in key too.
  const std::vector<uint8_t> blob2 = Blob(data, 2, nullptr, 0);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 40, blob2.data(), static_cast<uint32_t>(blob2.size()), DefaultCalibrationKey(), 32), 0u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 40, blob2.data(), static_cast<uint32_t>(blob2.size()), other.data(), 32), 0x6004u);
}

TEST(GenericBlob, KindTwoWithAKeyDerivedFromADump) {
  const std::vector<uint8_t> dump = calib_test::RandomBytes(2048, 21);
  const std::vector<uint8_t> data = calib_test::RandomBytes(37, 22);
  const std::vector<uint8_t> blob = Blob(data, 2, dump.data(), 2048);
  const uint32_t size = static_cast<uint32_t>(blob.size());
  std::vector<uint8_t> out(37);
  ASSERT_EQ(UnwrapGenericBlob(out.data(), 37, blob.data(), size, dump.data(), 2048), 0u);
  EXPECT_EQ(out, data);
  uint8_t derived[32];
  ASSERT_EQ(DeriveCalibrationKey(2048, dump.data(), derived), 1u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 37, blob.data(), size, derived, 32), 0u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 37, blob.data(), size, nullptr, 0), 0x6004u);
}

TEST(GenericBlob, DamageAndInconsistencyFail) {
  const std::vector<uint8_t> key = calib_test::TestKey(5);
  const std::vector<uint8_t> data = calib_test::RandomBytes(20, 5);
  const std::vector<uint8_t> blob = Blob(data, 2, key.data(), 32);  // 76 bytes
  struct Case {
    const char* name;
    uint32_t at;
    uint8_t value;
    uint32_t expect;
  };
  const Case cases[] = {
      {"trailer_xor", 72, 0x01, 0x6004},   {"trailer_sum", 75, 0x80, 0x6004},
      {"ciphertext", 50, 0x04, 0x6004},    {"mode", 14, 0x09, 0x6004},
      {"padding_flag", 16, 0x00, 0x6004},  {"length_shorter", 1, 19, 0x6004},
      {"unknown_kind", 0, 3, 0x6010},      {"length_beyond_capacity", 1, 21, 0x6011},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = blob;
    if (c.at == 1 || c.at == 0 || c.at == 16) bad[c.at] = c.value; else bad[c.at] ^= c.value;
    std::vector<uint8_t> out(20);
    EXPECT_EQ(UnwrapGenericBlob(out.data(), 20, bad.data(), 76, key.data(), 32), c.expect);
  }
  std::vector<uint8_t> out(20);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 20, blob.data(), 75, key.data(), 32), 0x6004u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 20, blob.data(), 11, key.data(), 32), 0x6002u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 19, blob.data(), 76, key.data(), 32), 0x6011u);
  std::vector<uint8_t> dump(3000, 0);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 20, blob.data(), 76, dump.data(), 3000), 0x600Cu);
  uint32_t size = 0;
  std::vector<uint8_t> wrongKind = blob;
  wrongKind[0] = 7;
  EXPECT_EQ(UnwrapGenericBlobCopy(out.data(), &size, wrongKind.data(), 76, key.data(), 32),
            0x6002u);
  EXPECT_EQ(GetGenericBlobPlainSize(&size, wrongKind.data()), 0x6002u);
  EXPECT_EQ(size, 0u);
}

TEST(GenericBlob, PlainKindClaimingMoreThanItHolds) {
  // The exact-size blob of kind 0 reads; one that claims more bytes than the
  // buffer holds is refused instead of read past its end.
  const std::vector<uint8_t> data = calib_test::RandomBytes(10, 1);
  std::vector<uint8_t> blob = Blob(data, 0, nullptr, 0);  // 22 bytes
  std::vector<uint8_t> out(300, 0xAB);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 300, blob.data(), 22, nullptr, 0), 0u);
  // A capacity beyond the blob reads and writes L bytes, no more.
  EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin()));
  for (size_t i = 10; i < out.size(); ++i) ASSERT_EQ(out[i], 0xAB) << i;
  blob[1] = 11;
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 300, blob.data(), 22, nullptr, 0), 0x6002u);
  uint32_t size = 0;
  EXPECT_EQ(UnwrapGenericBlobCopy(out.data(), &size, blob.data(), 22, nullptr, 0), 0x6002u);
}

TEST(GenericBlob, WriterStatusCodes) {
  std::vector<uint8_t> data(20, 1), out(100);
  EXPECT_EQ(WrapGenericBlob(out.data(), 31, data.data(), 20, nullptr, 0, 0), 0x6011u);
  EXPECT_EQ(WrapGenericBlob(out.data(), 75, data.data(), 20, nullptr, 0, 1), 0x6011u);
  EXPECT_EQ(WrapGenericBlob(out.data(), 100, data.data(), 20, nullptr, 0, 3), 0x6010u);
  EXPECT_EQ(WrapGenericBlob(out.data(), 100, data.data(), -1, nullptr, 0, 0), 0x6002u);
  EXPECT_EQ(WrapGenericBlob(out.data(), 100, nullptr, 20, nullptr, 0, 0), 0x600Au);
  std::vector<uint8_t> dump(3000, 0);
  EXPECT_EQ(WrapGenericBlob(out.data(), 100, data.data(), 20, dump.data(), 3000, 2), 0x600Cu);
  // A larger buffer puts the trailer at its end, so only the exact size reads back.
  std::vector<uint8_t> big(90, 0);
  ASSERT_EQ(WrapGenericBlob(big.data(), 90, data.data(), 20, nullptr, 0, 1), 0u);
  EXPECT_EQ(UnwrapGenericBlob(out.data(), 20, big.data(), 90, nullptr, 0), 0x6004u);
}

TEST(GenericBlob, RecordBufferWords) {
  const std::vector<uint8_t> key = calib_test::TestKey(2);
  const std::vector<uint8_t> data = calib_test::RandomBytes(48, 2);
  std::vector<uint8_t> env(80), out(48);
  uint16_t x = 0, s = 0;
  ASSERT_EQ(WrapRecordBuffer(env.data(), data.data(), 48, key.data(), 32, &x, &s), 0);
  EXPECT_EQ(UnwrapRecordBuffer(out.data(), env.data(), 80, key.data(), 32, x, s), 0);
  EXPECT_EQ(out, data);
  EXPECT_EQ(UnwrapRecordBuffer(out.data(), env.data(), 80, key.data(), 32, x ^ 1, s), -1);
  EXPECT_EQ(UnwrapRecordBuffer(out.data(), env.data(), 72, key.data(), 32, x, s), -1);
}

}  // namespace
}  // namespace dmfoq
