#include <cstring>

#include <gtest/gtest.h>

#include "calib/calibration_container.h"
#include "calib/calibration_state.h"
#include "calib/container_writer.h"
#include "dmFoq.h"
#include "tests/common/calibration_state_snapshot.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;
using calibtest::Camera;

namespace {

const Bytes kKey = calibtest::RandomBytes(32, 0xC0FFEE);

// The wrapped container of `count` plain entries (466 or 514 bytes each).
Bytes Wrap(const std::vector<Bytes>& entries, uint32_t version, const uint8_t* keyOrDump,
           uint32_t keyLen) {
  const Bytes plain = calibtest::Table(entries, false);
  uint8_t* out = nullptr;
  uint32_t outSize = 0;
  EXPECT_EQ(WrapCalibrationContainer(&out, &outSize, plain.data(), version,
                                     static_cast<int32_t>(entries.size()), keyOrDump, keyLen),
            0u);
  return Bytes(out, out + outSize);
}

Camera TableCamera(uint32_t k) {
  Camera cam;
  const float distances[6] = {500, 400, 300, 500, 400, 300};
  cam.calibrationDistance = distances[k];
  if (k > 0) cam.lensStepOffset = 1000.0f + k;  // only entry 0's lens values count
  return cam;
}

std::vector<Bytes> Entries(uint32_t version, uint32_t count, calibtest::HeadV3 head = {}) {
  const uint8_t tenths[6] = {10, 16, 24, 40, 30, 20};
  std::vector<Bytes> entries;
  for (uint32_t k = 0; k < count; ++k) {
    entries.push_back(calibtest::Entry(static_cast<uint8_t>(0x40 + k), tenths[k],
                                       version == 1 ? calibtest::RecordV1(TableCamera(k), 50 + k)
                                                    : calibtest::RecordV3(TableCamera(k), head, 60 + k)));
  }
  return entries;
}

class WrappedContainer : public ::testing::Test {
 protected:
  void SetUp() override { calibtest::ScribbleCalibState(); }
  void TearDown() override { SetThirdEntrySubstitution(0); }

  static uint32_t Load(const Bytes& blob, const uint8_t* key, int32_t keyLen) {
    const Bytes exact(blob);
    uint8_t* table = nullptr;
    return LoadCalibration(&table, &version_, &count_, exact.data(),
                           static_cast<uint32_t>(exact.size()), key, keyLen);
  }
  static Bytes EntryV(uint32_t version, uint32_t k) {
    const uint8_t* t = version == 1 ? CalibTableV1 : CalibTableV3;
    const uint32_t n = version == 1 ? kEntrySizeV1 : kEntrySizeV3;
    return Bytes(t + k * n, t + (k + 1) * n);
  }
  static uint32_t version_, count_;
};
uint32_t WrappedContainer::version_, WrappedContainer::count_;

TEST_F(WrappedContainer, EveryWrappedLayoutReadsBack) {
  struct Case {
    uint32_t version, count, size;
  };
  const Case cases[] = {{1, 1, 496}, {1, 3, 1499}, {1, 6, 2993}, {3, 1, 544}, {3, 3, 1643}};
  const Bytes dump = calibtest::RandomBytes(2048, 77);
  struct KeyCase {
    const uint8_t* keyOrDump;
    uint32_t len;
  };
  const KeyCase keys[] = {{kKey.data(), 32}, {nullptr, 0}, {dump.data(), 2048}};
  for (const Case& c : cases) {
    for (const KeyCase& k : keys) {
      SCOPED_TRACE(::testing::Message() << c.size << " key length " << k.len);
      calibtest::ScribbleCalibState();
      const std::vector<Bytes> entries = Entries(c.version, c.count);
      const Bytes blob = Wrap(entries, c.version, k.keyOrDump, k.len);
      ASSERT_EQ(blob.size(), c.size);
      ASSERT_EQ(Load(blob, k.keyOrDump, static_cast<int32_t>(k.len)), 0u);
      EXPECT_EQ(version_, c.version);
      EXPECT_EQ(count_, c.count);
      EXPECT_EQ(CalibBlobSize, c.size);
      if (c.count == 1) {
        // A single record gets id 0 and the tenths of its own distance.
        EXPECT_EQ(EntryV(c.version, 0), calibtest::Entry(0, 50, Bytes(entries[0].begin() + 2,
                                                                      entries[0].end())));
        EXPECT_EQ(LensPositions[0], -1);  // untouched by a single record
      } else {
        for (uint32_t e = 0; e < c.count; ++e) EXPECT_EQ(EntryV(c.version, e), entries[e]) << e;
        EXPECT_EQ(LensPositions[0], 645);
        EXPECT_EQ(LensPositions[1], 165);
        EXPECT_EQ(LensPositions[2], 85);
      }
    }
  }
}

TEST_F(WrappedContainer, WrappedSingleVersionThreeRecordSkipsTheFieldChecks) {
  const std::vector<Bytes> entries = Entries(3, 1, {0, 7, 7, 9});
  EXPECT_EQ(Load(Wrap(entries, 3, kKey.data(), 32), kKey.data(), 32), 0u);
  EXPECT_EQ(CalibTableV3[2], 0);  // recordRevision 0 stored as is
  const Bytes plain(entries[0].begin() + 2, entries[0].end());
  EXPECT_EQ(Load(plain, kKey.data(), 32), DMFOQ_CALIB_ERR_REVISION);
}

TEST_F(WrappedContainer, WrongKeyFailsToUnwrap) {
  Bytes otherKey = kKey;
  otherKey[31] ^= 1;
  for (uint32_t version : {1u, 3u}) {
    for (uint32_t count : {1u, 3u, 6u}) {
      if (version == 3 && count == 6) continue;
      SCOPED_TRACE(::testing::Message() << version << " x" << count);
      const Bytes blob = Wrap(Entries(version, count), version, kKey.data(), 32);
      calibtest::ScribbleCalibState();
      EXPECT_EQ(Load(blob, otherKey.data(), 32), DMFOQ_CALIB_ERR_UNWRAP);
      EXPECT_EQ(CalibEntryCount, 77u);
      EXPECT_EQ(CalibVersion, 88u);
      EXPECT_EQ(CalibBlobSize, blob.size());
    }
  }
}

TEST_F(WrappedContainer, DamagedEntryStopsTheTableAndKeepsTheEntriesBefore) {
  struct Case {
    uint32_t version, count, entrySize;
  };
  const Case cases[] = {{1, 3, 498}, {1, 6, 498}, {3, 3, 546}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.version << " x" << c.count);
    const std::vector<Bytes> entries = Entries(c.version, c.count);
    Bytes blob = Wrap(entries, c.version, kKey.data(), 32);
    blob[5 + c.entrySize + 2 + 100] ^= 0x20;  // ciphertext of entry 1
    calibtest::ScribbleCalibState();
    const auto before = calibtest::CalibStateSnapshot::Take();
    EXPECT_EQ(Load(blob, kKey.data(), 32), DMFOQ_CALIB_ERR_UNWRAP);
    EXPECT_EQ(EntryV(c.version, 0), entries[0]);
    // The damaged entry's slot is not overwritten with half-unwrapped bytes.
    const std::vector<uint8_t>& old = c.version == 1 ? before.tableV1 : before.tableV3;
    const uint32_t n = c.version == 1 ? kEntrySizeV1 : kEntrySizeV3;
    EXPECT_EQ(EntryV(c.version, 1), Bytes(old.begin() + n, old.begin() + 2 * n));
    EXPECT_EQ(CalibEntryCount, 77u);
    EXPECT_EQ(LensPositions[0], -1);
  }
}

TEST_F(WrappedContainer, WrappedVersionThreeTableChecksEachRecordAtOnce) {
  struct Case {
    calibtest::HeadV3 head;
    uint32_t status;
  };
  const Case cases[] = {
      {{1, 7, 7, 9}, DMFOQ_CALIB_ERR_REVISION},
      {{2, 8, 7, 9}, DMFOQ_CALIB_ERR_REFERENCE_TAG},
      {{2, 0, 0, 9}, DMFOQ_CALIB_ERR_BLOCK_TAG_A},
      {{2, 7, 7, 0}, DMFOQ_CALIB_ERR_BLOCK_TAG_B},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::vector<Bytes> entries = Entries(3, 3);
    entries[1] = calibtest::Entry(1, 16, calibtest::RecordV3(TableCamera(1), c.head, 9));
    calibtest::ScribbleCalibState();
    EXPECT_EQ(Load(Wrap(entries, 3, kKey.data(), 32), kKey.data(), 32), c.status);
    EXPECT_EQ(EntryV(3, 0), entries[0]);
    EXPECT_EQ(CalibEntryCount, 77u);
  }
  // Distances out of order after three good records.
  std::vector<Bytes> entries = Entries(3, 3);
  Camera far = TableCamera(2);
  far.calibrationDistance = 600;
  entries[2] = calibtest::Entry(2, 24, calibtest::RecordV3(far, {}, 9));
  EXPECT_EQ(Load(Wrap(entries, 3, kKey.data(), 32), kKey.data(), 32), DMFOQ_CALIB_ERR_ORDER);
}

TEST_F(WrappedContainer, SubstitutedThirdEntryIsASecondCopyOfTheSecond) {
  const std::vector<Bytes> entries = Entries(3, 3);
  Bytes blob = Wrap(entries, 3, kKey.data(), 32);
  blob[5 + 2 * 546 + 2 + 200] ^= 0x01;  // the third wrapped record no longer unwraps
  EXPECT_EQ(Load(blob, kKey.data(), 32), DMFOQ_CALIB_ERR_UNWRAP);

  calibtest::ScribbleCalibState();
  SetThirdEntrySubstitution(1);
  ASSERT_EQ(Load(blob, kKey.data(), 32), 0u);
  EXPECT_EQ(count_, 3u);
  EXPECT_EQ(EntryV(3, 0), entries[0]);
  EXPECT_EQ(EntryV(3, 1), entries[1]);
  Bytes expected = entries[1];
  expected[1] = 40;
  EXPECT_EQ(EntryV(3, 2), expected);
  // Entry 0's lens values (f 80, s 2, o 5) at u = 400.
  EXPECT_EQ(LensPositions[2], 45);
}

TEST_F(WrappedContainer, ContainerInsideAModuleDump) {
  struct Case {
    int32_t dumpLen;
    size_t offset;
  };
  const Case cases[] = {{4096, 1595}, {8192, 4163}};
  const std::vector<Bytes> entries = Entries(3, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dumpLen);
    Bytes dump = calibtest::RandomBytes(static_cast<size_t>(c.dumpLen), 4242);
    // The container is wrapped with the key that the dump itself derives.
    const Bytes container = Wrap(entries, 3, dump.data(), static_cast<uint32_t>(c.dumpLen));
    ASSERT_EQ(container.size(), 1643u);
    std::memcpy(&dump[c.offset], container.data(), container.size());
    calibtest::ScribbleCalibState();
    uint8_t* table = nullptr;
    uint32_t version = 0, count = 0;
    // The size given with a null blob plays no part.
    ASSERT_EQ(LoadCalibration(&table, &version, &count, nullptr, 464, dump.data(), c.dumpLen), 0u);
    EXPECT_EQ(version, 3u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(CalibBlobSize, 1643u);
    for (uint32_t e = 0; e < 3; ++e) EXPECT_EQ(EntryV(3, e), entries[e]) << e;

    dump[c.offset + 5 + 2 + 300] ^= 0x80;
    EXPECT_EQ(LoadCalibration(&table, &version, &count, nullptr, 0, dump.data(), c.dumpLen),
              DMFOQ_CALIB_ERR_UNWRAP);
  }
}

}  // namespace
