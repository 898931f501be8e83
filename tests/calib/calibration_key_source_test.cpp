#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "calib/calibration_container.h"
#include "calib/calibration_state.h"
#include "dmFoq.h"
#include "tests/common/calibration_state_snapshot.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;

namespace {

class KeySource : public ::testing::Test {
 protected:
  void SetUp() override { calibtest::ScribbleCalibState(); }

  static uint32_t Load(const uint8_t* blob, uint32_t size, const uint8_t* key, int32_t keyLen) {
    uint8_t* table = nullptr;
    uint32_t version = 0, count = 0;
    return LoadCalibration(&table, &version, &count, blob, size, key, keyLen);
  }
};

TEST_F(KeySource, NoBlobAndNoDumpIsNoData) {
  for (uint32_t size : {0u, 464u, 1643u, 0xFFFFFFFFu}) {
    for (int32_t keyLen : {0, 32, 4096, -1}) {
      SCOPED_TRACE(::testing::Message() << size << " " << keyLen);
      const auto before = calibtest::CalibStateSnapshot::Take();
      // The size that comes with a null blob is never used to read.
      EXPECT_EQ(Load(nullptr, size, nullptr, keyLen), DMFOQ_CALIB_ERR_NO_DATA);
      EXPECT_TRUE(calibtest::CalibStateSnapshot::Take() == before);
    }
  }
}

TEST_F(KeySource, NoBlobNeedsADumpThatHoldsAContainer) {
  const int32_t lengths[] = {0, 1, 32, 1024, 2048, 4095, 4097, 8191, 16384, -1, -4096, INT32_MIN};
  for (int32_t len : lengths) {
    SCOPED_TRACE(len);
    // Exactly the claimed bytes (a token buffer for the negative lengths).
    const Bytes dump = calibtest::RandomBytes(len > 0 ? static_cast<size_t>(len) : 1, 5);
    const auto before = calibtest::CalibStateSnapshot::Take();
    EXPECT_EQ(Load(nullptr, 1643, dump.data(), len), DMFOQ_CALIB_ERR_DUMP_SIZE);
    EXPECT_TRUE(calibtest::CalibStateSnapshot::Take() == before);
  }
}

TEST_F(KeySource, KeyMaterialIsReadOnlyUpToItsLength) {
  // A plain record needs no key, but the key is still resolved first: a
  // length that gives no key fails even here.
  const Bytes record = calibtest::RecordV1();
  struct Case {
    int32_t keyLen;
    uint32_t status;
  };
  const Case cases[] = {
      {32, 0},   {1024, 0}, {2048, 0}, {4096, 0}, {8192, 0},  // key, or dumps that derive one
      {0, DMFOQ_CALIB_ERR_KEY},    {31, DMFOQ_CALIB_ERR_KEY},  {33, DMFOQ_CALIB_ERR_KEY},
      {3000, DMFOQ_CALIB_ERR_KEY}, {-1, DMFOQ_CALIB_ERR_KEY},  {-32, DMFOQ_CALIB_ERR_KEY},
      {INT32_MIN, DMFOQ_CALIB_ERR_KEY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyLen);
    calibtest::ScribbleCalibState();
    const auto before = calibtest::CalibStateSnapshot::Take();
    const Bytes key = calibtest::RandomBytes(c.keyLen > 0 ? static_cast<size_t>(c.keyLen) : 1, 9);
    EXPECT_EQ(Load(record.data(), 464, key.data(), c.keyLen), c.status);
    if (c.status != 0) EXPECT_TRUE(calibtest::CalibStateSnapshot::Take() == before);
    else EXPECT_EQ(CalibVersion, 1u);
    uint8_t out[512];
    uint32_t outSize = 0;
    EXPECT_EQ(GetFirstCalibrationRecord(out, &outSize, record.data(), 464, key.data(), c.keyLen),
              c.status);
  }
  // No key given: the built-in key, whatever the length says.
  EXPECT_EQ(Load(record.data(), 464, nullptr, -7), 0u);
  EXPECT_EQ(Load(record.data(), 464, nullptr, 12345), 0u);
}

TEST_F(KeySource, InitPassesTheParsersCodesOn) {
  const Bytes record = calibtest::RecordV1();
  const Bytes dump(2048, 1);
  EXPECT_EQ(dmFoq_Init(nullptr, 464, 640, 480, nullptr, 0), DMFOQ_CALIB_ERR_NO_DATA);
  EXPECT_EQ(dmFoq_Init(nullptr, 0, 640, 480, dump.data(), 2048), DMFOQ_CALIB_ERR_DUMP_SIZE);
  EXPECT_EQ(dmFoq_Init(record.data(), 464, 640, 480, dump.data(), -1), DMFOQ_CALIB_ERR_KEY);
  EXPECT_EQ(dmFoq_Init(record.data(), 465, 640, 480, nullptr, 0), DMFOQ_CALIB_ERR_SIZE);
}

}  // namespace
