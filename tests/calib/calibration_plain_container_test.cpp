#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "calib/calibration_container.h"
#include "calib/calibration_state.h"
#include "dmFoq.h"
#include "tests/common/calibration_state_snapshot.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;
using calibtest::Camera;

namespace {

class PlainContainer : public ::testing::Test {
 protected:
  void SetUp() override { calibtest::ScribbleCalibState(); }
  void TearDown() override { SubstituteThirdEntry = 0; }

  // Loads from an exact-size copy, so that a read past the end is caught.
  static uint32_t Load(const Bytes& blob, const uint8_t* key = nullptr, int32_t keyLen = 0) {
    const Bytes exact(blob);
    table_ = nullptr;
    version_ = count_ = 0;
    return LoadCalibration(&table_, &version_, &count_, exact.empty() ? nullptr : exact.data(),
                           static_cast<uint32_t>(exact.size()), key, keyLen);
  }
  static Bytes EntryAt(const uint8_t* table, uint32_t entrySize, uint32_t k) {
    return Bytes(table + k * entrySize, table + (k + 1) * entrySize);
  }

  static uint8_t* table_;
  static uint32_t version_, count_;
};
uint8_t* PlainContainer::table_;
uint32_t PlainContainer::version_, PlainContainer::count_;

TEST_F(PlainContainer, SingleRecordsFillEntryZeroOnly) {
  struct Case {
    uint32_t version, trailing;
  };
  const Case cases[] = {{1, 0}, {1, 2}, {3, 0}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "v" << c.version << " +" << c.trailing);
    calibtest::ScribbleCalibState();
    const Bytes record = c.version == 1 ? calibtest::RecordV1() : calibtest::RecordV3();
    const Bytes blob = calibtest::Concat(record, Bytes(c.trailing, 0xEE));
    const auto before = calibtest::CalibStateSnapshot::Take();
    ASSERT_EQ(Load(blob), 0u);
    uint8_t* expectedTable = c.version == 1 ? CalibTableV1 : CalibTableV3;
    const uint32_t entrySize = c.version == 1 ? kEntrySizeV1 : kEntrySizeV3;
    EXPECT_EQ(table_, expectedTable);
    EXPECT_EQ(version_, c.version);
    EXPECT_EQ(count_, 1u);
    EXPECT_EQ(CalibBlobSize, blob.size());
    EXPECT_EQ(EntryAt(table_, entrySize, 0), calibtest::Entry(0, 40, record));
    // The other entries and the lens positions keep what an earlier parse left.
    const std::vector<uint8_t>& oldTable = c.version == 1 ? before.tableV1 : before.tableV3;
    EXPECT_TRUE(std::equal(oldTable.begin() + entrySize, oldTable.end(), table_ + entrySize));
    EXPECT_EQ(LensPositions[0], -1);
    EXPECT_EQ(LensPositions[2], -3);
    uint32_t v = 0;
    GetCalibrationVersion(&v);
    EXPECT_EQ(v, c.version);
  }
}

TEST_F(PlainContainer, DistanceTenthsOfASingleRecordTruncates) {
  const float distances[] = {400.0f, 25.9f};
  const uint8_t tenths[] = {40, 2};
  for (int i = 0; i < 2; ++i) {
    Camera cam;
    cam.calibrationDistance = distances[i];
    ASSERT_EQ(Load(calibtest::RecordV1(cam)), 0u);
    EXPECT_EQ(CalibTableV1[1], tenths[i]) << distances[i];
    ASSERT_EQ(Load(calibtest::RecordV3(cam)), 0u);
    EXPECT_EQ(CalibTableV3[1], tenths[i]) << distances[i];
  }
}

// Entry k of a table with its own lens values; only entry 0's are used for
// the lens positions.
Camera TableCamera(uint32_t k, float distance) {
  Camera cam;
  cam.calibrationDistance = distance;
  if (k > 0) {
    cam.focalLength = 50.0f + k;
    cam.lensStepScale = 9.0f;
    cam.lensStepOffset = 1000.0f;
  }
  return cam;
}

TEST_F(PlainContainer, TablesCopyTheirEntriesAndComputeLensPositions) {
  // f = 80, s = 2, o = 5 in entry 0; tenths 10, 16, 24 -> positions 645, 165, 85.
  struct Case {
    uint32_t version, count, size;
  };
  const Case cases[] = {{1, 3, 1403}, {1, 6, 2801}, {3, 3, 1547}};
  const uint8_t tenths[6] = {10, 16, 24, 40, 30, 20};
  const float distances[6] = {500, 400, 300, 500, 400, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    calibtest::ScribbleCalibState();
    std::vector<Bytes> entries;
    for (uint32_t k = 0; k < c.count; ++k) {
      const Camera cam = TableCamera(k, distances[k]);
      entries.push_back(calibtest::Entry(static_cast<uint8_t>(0x30 + k), tenths[k],
                                         c.version == 1 ? calibtest::RecordV1(cam, k)
                                                        : calibtest::RecordV3(cam, {}, k)));
    }
    const Bytes blob = calibtest::Table(entries);
    ASSERT_EQ(blob.size(), c.size);
    ASSERT_EQ(Load(blob), 0u);
    EXPECT_EQ(version_, c.version);
    EXPECT_EQ(count_, c.count);
    EXPECT_EQ(CalibBlobSize, c.size);
    const uint32_t entrySize = c.version == 1 ? kEntrySizeV1 : kEntrySizeV3;
    for (uint32_t k = 0; k < c.count; ++k) EXPECT_EQ(EntryAt(table_, entrySize, k), entries[k]) << k;
    EXPECT_EQ(LensPositions[0], 645);
    EXPECT_EQ(LensPositions[1], 165);
    EXPECT_EQ(LensPositions[2], 85);
  }
}

TEST_F(PlainContainer, VersionThreeSingleRecordIsChecked) {
  struct Case {
    calibtest::HeadV3 head;
    uint32_t status;
  };
  const Case cases[] = {
      {{2, 7, 7, 9}, 0},
      {{0, 7, 7, 9}, DMFOQ_CALIB_ERR_REVISION},
      {{1, 5, 0, 0}, DMFOQ_CALIB_ERR_REVISION},
      {{2, 5, 7, 9}, DMFOQ_CALIB_ERR_REFERENCE_TAG},
      {{2, 9, 0, 9}, DMFOQ_CALIB_ERR_BLOCK_TAG_A},
      {{2, 7, 7, -1}, DMFOQ_CALIB_ERR_BLOCK_TAG_B},
  };
  for (uint32_t trailing : {0u, 2u}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.status << " +" << trailing);
      calibtest::ScribbleCalibState();
      const Bytes blob = calibtest::Concat(calibtest::RecordV3({}, c.head), Bytes(trailing, 1));
      EXPECT_EQ(Load(blob), c.status);
      EXPECT_EQ(CalibBlobSize, blob.size());
      if (c.status != 0) {
        // A failed parse reports nothing and keeps the count and version.
        EXPECT_EQ(table_, nullptr);
        EXPECT_EQ(CalibEntryCount, 77u);
        EXPECT_EQ(CalibVersion, 88u);
      }
    }
  }
}

TEST_F(PlainContainer, VersionThreeTableRequiresNonIncreasingDistances) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float d0, d1, d2;
    uint32_t status;
  };
  const Case cases[] = {
      {500, 500, 300, 0},
      {400, 400, 400, 0},
      {nan, 500, 300, 0},  // comparisons with NaN are false
      {500, nan, 600, DMFOQ_CALIB_ERR_ORDER},
      {300, 500, 300, DMFOQ_CALIB_ERR_ORDER},
      {500, 600, 300, DMFOQ_CALIB_ERR_ORDER},
      {500, 300, 400, DMFOQ_CALIB_ERR_ORDER},
      {500, 300, 600, DMFOQ_CALIB_ERR_ORDER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.d0 << " " << c.d1 << " " << c.d2);
    calibtest::ScribbleCalibState();
    const float d[3] = {c.d0, c.d1, c.d2};
    std::vector<Bytes> entries;
    for (uint32_t k = 0; k < 3; ++k) {
      // Plain table records are not checked: revision 0 passes.
      entries.push_back(calibtest::Entry(0, 10, calibtest::RecordV3(TableCamera(k, d[k]),
                                                                    {0, 5, 0, 0}, k)));
    }
    EXPECT_EQ(Load(calibtest::Table(entries)), c.status);
    if (c.status != 0) {
      EXPECT_EQ(CalibEntryCount, 77u);
      EXPECT_EQ(CalibVersion, 88u);
      EXPECT_EQ(LensPositions[0], -1);
    } else {
      EXPECT_EQ(CalibEntryCount, 3u);
    }
  }
}

TEST_F(PlainContainer, UnknownSizesChangeNothing) {
  const Bytes key(32, 0x42);
  const uint32_t sizes[] = {0, 1, 463, 465, 467, 495, 497, 511, 513, 515, 543, 545,
                            1398, 1400, 1402, 1404, 1542, 1642, 1644, 2796, 2800, 3000};
  for (uint32_t size : sizes) {
    for (bool withKey : {false, true}) {
      SCOPED_TRACE(::testing::Message() << size << (withKey ? " key" : ""));
      calibtest::ScribbleCalibState();
      const auto before = calibtest::CalibStateSnapshot::Take();
      const Bytes blob = calibtest::RandomBytes(size, size);
      const Bytes exact(blob.begin(), blob.end());
      uint8_t anyByte = 0;
      // A zero-size blob is still a blob: it is not the no-data case.
      EXPECT_EQ(ParseCalibrationContainer(size ? exact.data() : &anyByte, size,
                                          withKey ? key.data() : nullptr, withKey ? 32 : 0),
                DMFOQ_CALIB_ERR_SIZE);
      EXPECT_TRUE(calibtest::CalibStateSnapshot::Take() == before);
    }
  }
}

TEST_F(PlainContainer, RecordParsersRejectTheOtherFamilysSizes) {
  const Bytes blob(2993, 0);
  for (uint32_t size : {512u, 514u, 544u, 1547u, 1643u, 0u})
    EXPECT_EQ(ParseCalibrationRecordV1(blob.data(), size, nullptr), DMFOQ_CALIB_ERR_SIZE) << size;
  for (uint32_t size : {464u, 466u, 496u, 1403u, 1499u, 2801u, 2993u})
    EXPECT_EQ(ParseCalibrationRecordV3(blob.data(), size, nullptr), DMFOQ_CALIB_ERR_SIZE) << size;
}

TEST_F(PlainContainer, FirstRecordOfEachLayout) {
  const Bytes r1 = calibtest::RecordV1(TableCamera(0, 500), 21);
  const Bytes r3 = calibtest::RecordV3(TableCamera(0, 500), {}, 23);
  std::vector<Bytes> e1, e3;
  for (uint32_t k = 0; k < 3; ++k) {
    e1.push_back(calibtest::Entry(1, 10, k == 0 ? r1 : calibtest::RecordV1(TableCamera(k, 400), k)));
    e3.push_back(calibtest::Entry(1, 10, k == 0 ? r3 : calibtest::RecordV3(TableCamera(k, 400), {}, k)));
  }
  struct Case {
    Bytes blob;
    const Bytes* record;
  };
  const Case cases[] = {{r1, &r1}, {calibtest::Table(e1), &r1}, {r3, &r3}, {calibtest::Table(e3), &r3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blob.size());
    Bytes out(512, 0x77);
    uint32_t outSize = 0;
    ASSERT_EQ(GetFirstCalibrationRecord(out.data(), &outSize, c.blob.data(),
                                        static_cast<uint32_t>(c.blob.size()), nullptr, 0),
              0u);
    EXPECT_EQ(outSize, c.record->size());
    EXPECT_TRUE(std::equal(c.record->begin(), c.record->end(), out.begin()));
  }
  Bytes out(512, 0x77);
  uint32_t outSize = 5;
  EXPECT_EQ(GetFirstCalibrationRecord(out.data(), &outSize, r1.data(), 465, nullptr, 0),
            DMFOQ_CALIB_ERR_SIZE);
  EXPECT_EQ(outSize, 5u);
  EXPECT_EQ(out, Bytes(512, 0x77));
}

TEST(CalibrationParserVersion, NeedsAFullField) {
  char buf[300];
  std::memset(buf, 0x5A, sizeof buf);
  EXPECT_EQ(GetCalibrationParserVersion(buf, 255), DMFOQ_CALIB_ERR_VERSION_BUFFER);
  EXPECT_EQ(GetCalibrationParserVersion(buf, -1), DMFOQ_CALIB_ERR_VERSION_BUFFER);
  EXPECT_EQ(GetCalibrationParserVersion(nullptr, 256), DMFOQ_CALIB_ERR_VERSION_BUFFER);
  for (char c : buf) ASSERT_EQ(c, 0x5A);
  ASSERT_EQ(GetCalibrationParserVersion(buf, 256), 0u);
  EXPECT_STREQ(buf, "1.22");
  for (int i = 4; i < 256; ++i) ASSERT_EQ(buf[i], 0) << i;
  for (int i = 256; i < 300; ++i) ASSERT_EQ(buf[i], 0x5A) << i;
}

}  // namespace
