#include <climits>
#include <cstring>

#include <gtest/gtest.h>

#include "calib/calibration_select.h"
#include "calib/calibration_state.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;

namespace {

struct LensCase {
  int32_t p0, p1, p2;
  int32_t lensPosition;
  uint32_t index;
};

TEST(CalibrationSelect, BoundariesAreTheMidpointsOfNeighbours) {
  const LensCase cases[] = {
      // Falling positions: boundaries 250 and 150.
      {300, 200, 100, 251, 0}, {300, 200, 100, 250, 1}, {300, 200, 100, 151, 1},
      {300, 200, 100, 150, 2}, {300, 200, 100, INT32_MIN, 2}, {300, 200, 100, INT32_MAX, 0},
      // Rising positions: boundaries 150 and 250.
      {100, 200, 300, 251, 2}, {100, 200, 300, 250, 1}, {100, 200, 300, 151, 1},
      {100, 200, 300, 150, 0}, {100, 200, 300, INT32_MIN, 0},
      // Halves truncate toward zero: m01 = 201 + (-101)/2 = 151, m12 = 300 + (-99)/2 = 251.
      {100, 201, 300, 151, 0}, {100, 201, 300, 152, 1}, {100, 201, 300, 251, 1},
      {100, 201, 300, 252, 2},
      // m01 = 200 + 101/2 = 250.
      {301, 200, 100, 250, 1}, {301, 200, 100, 251, 0},
      // Equal positions count as falling.
      {5, 5, 5, 6, 0}, {5, 5, 5, 5, 2},
      // Saturated positions: the differences need more than 32 bits.
      {INT32_MAX, 0, INT32_MIN, 1073741824, 0}, {INT32_MAX, 0, INT32_MIN, 1073741823, 1},
      {INT32_MAX, 0, INT32_MIN, -1073741824, 2}, {INT32_MIN, 0, INT32_MAX, 1073741825, 2}, {INT32_MIN, 0, INT32_MAX, 1073741824, 1},
      {INT32_MIN, 0, INT32_MAX, 0, 1}, {INT32_MIN, 0, INT32_MAX, -1073741824, 0},
  };
  for (const LensCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p0 << "," << c.p1 << "," << c.p2 << " @ "
                                      << c.lensPosition);
    const int32_t positions[3] = {c.p0, c.p1, c.p2};
    EXPECT_EQ(ChooseEntryByLensPosition(positions, c.lensPosition), c.index);
  }
}

// Six version 1 entries in the static table, each record telling itself
// apart by its seed; entry 3's distanceTenths as given.
class SelectFromTable : public ::testing::Test {
 protected:
  void Fill(uint32_t blobSize, uint8_t entry3Tenths) {
    for (uint32_t k = 0; k < 6; ++k) {
      const Bytes e = calibtest::Entry(static_cast<uint8_t>(k), k == 3 ? entry3Tenths : 10 + k,
                                       calibtest::RecordV1({}, 100 + k));
      std::memcpy(CalibTableV1 + k * kEntrySizeV1, e.data(), e.size());
    }
    CalibBlobSize = blobSize;
    LensPositions[0] = 300;
    LensPositions[1] = 200;
    LensPositions[2] = 100;
  }
  static Bytes Record(uint32_t entry) { return calibtest::RecordV1({}, 100 + entry); }
};

TEST_F(SelectFromTable, SingleRecordAlwaysGivesEntryZero) {
  for (uint32_t size : {464u, 466u, 496u}) {
    Fill(size, 40);
    for (int32_t lens : {INT32_MIN, 150, 251, INT32_MAX}) {
      SCOPED_TRACE(::testing::Message() << size << " @ " << lens);
      Bytes out(464, 0);
      EXPECT_EQ(SelectCalibrationEntry(out.data(), lens, 23), 0u);
      EXPECT_EQ(out, Record(0));
    }
  }
}

TEST_F(SelectFromTable, ConditionAbove22ChoosesTheSecondSetWhenItHasDistances) {
  struct Case {
    uint8_t entry3Tenths;
    int16_t condition;
    int32_t lens;
    uint32_t index, entry;
  };
  const Case cases[] = {
      {40, 23, 251, 0, 3}, {40, 23, 250, 1, 4}, {40, 23, 150, 2, 5},
      {40, 22, 251, 0, 0}, {40, 22, 150, 2, 2}, {40, -1, 250, 1, 1},
      {40, INT16_MAX, 150, 2, 5}, {40, INT16_MIN, 150, 2, 2},
      {0, 23, 251, 0, 0},  {0, 23, 150, 2, 2},  // no second set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.entry3Tenths) << " " << c.condition << " @ "
                                      << c.lens);
    Fill(2801, c.entry3Tenths);
    Bytes out(464, 0);
    EXPECT_EQ(SelectCalibrationEntry(out.data(), c.lens, c.condition), c.index);
    EXPECT_EQ(out, Record(c.entry));
    uint32_t index = 99;
    Bytes out2(464, 0);
    EXPECT_EQ(SelectCalibrationEntryWithIndex(out2.data(), &index, c.lens, c.condition), 0u);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(out2, out);
  }
}

// Raw entry tables: every entry uses its own lens values.
TEST(CalibrationSelect, RawTableUsesEachEntrysOwnLensValues) {
  // f = 80, s = 2; entry 1 has its own offset 105: positions 645, 265, 85,
  // boundaries 455 and 175 (with entry 0's offset they would be 405 and 125).
  const float distances[3] = {100.0f, 160.0f, 240.0f};
  const float offsets[3] = {5.0f, 105.0f, 5.0f};
  struct Case {
    int32_t lens;
    uint16_t index;
  };
  const Case cases[] = {{456, 0}, {455, 1}, {406, 1}, {176, 1}, {175, 2}, {126, 2}};
  for (int version : {1, 3}) {
    for (uint32_t count : {3u, 6u}) {
      if (version == 3 && count == 6) continue;
      std::vector<Bytes> entries;
      for (uint32_t k = 0; k < count; ++k) {
        calibtest::Camera cam;
        cam.calibrationDistance = distances[k % 3];
        cam.lensStepOffset = offsets[k % 3];
        // The head's distanceTenths is not what this choice reads.
        entries.push_back(calibtest::Entry(0, 99, version == 1 ? calibtest::RecordV1(cam, k)
                                                               : calibtest::RecordV3(cam, {}, k)));
      }
      const Bytes table = calibtest::Table(entries, false);
      for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "v" << version << " x" << count << " @ " << c.lens);
        uint16_t index = 7;
        EXPECT_EQ(SelectTableEntryIndex(&index, table.data(), static_cast<uint32_t>(table.size()),
                                        c.lens),
                  0u);
        EXPECT_EQ(index, c.index);
      }
    }
  }
}

TEST(CalibrationSelect, RawTableDistanceKeepsItsLow16Bits) {
  // 65636 truncates to 100 in 16 bits: positions 645, 165, 85 (boundaries 405, 125).
  std::vector<Bytes> entries;
  const float distances[3] = {65636.0f, 160.0f, 240.0f};
  for (uint32_t k = 0; k < 3; ++k) {
    calibtest::Camera cam;
    cam.calibrationDistance = distances[k];
    entries.push_back(calibtest::Entry(0, 0, calibtest::RecordV1(cam, k)));
  }
  const Bytes table = calibtest::Table(entries, false);
  uint16_t index = 7;
  SelectTableEntryIndex(&index, table.data(), 1398, 406);
  EXPECT_EQ(index, 0);
  SelectTableEntryIndex(&index, table.data(), 1398, 405);
  EXPECT_EQ(index, 1);
}

TEST(CalibrationSelect, RawTableOfOtherSizesGivesNoIndex) {
  const Bytes table(3000, 0);
  for (uint32_t size : {466u, 514u}) {
    uint16_t index = 7;
    EXPECT_EQ(SelectTableEntryIndex(&index, table.data(), size, 0), 0u);
    EXPECT_EQ(index, 0) << size;
  }
  for (uint32_t size : {0u, 464u, 512u, 1403u, 1547u, 2801u, 1399u, 2000u}) {
    uint16_t index = 7;
    EXPECT_EQ(SelectTableEntryIndex(&index, table.data(), size, 0), 0u);
    EXPECT_EQ(index, 65535) << size;
  }
  uint16_t index = 7;
  EXPECT_EQ(SelectTableEntryIndex(&index, nullptr, 1398, 0), 0u);
  EXPECT_EQ(index, 65535);
}

}  // namespace
