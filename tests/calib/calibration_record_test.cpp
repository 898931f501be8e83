#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "calib/calibration_container.h"
#include "calib/calibration_record.h"
#include "dmFoq.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST(CalibrationRecord, FloatConversionsTruncateAndSaturate) {
  struct Case {
    float v;
    uint32_t u32;
    int32_t i32;
  };
  const Case cases[] = {
      {0.0f, 0, 0},
      {0.99f, 0, 0},
      {2.59f, 2, 2},
      {-0.5f, 0, 0},
      {-2.7f, 0, -2},
      {4294967040.0f, 4294967040u, INT32_MAX},  // largest float below 2^32
      {4294967296.0f, UINT32_MAX, INT32_MAX},
      {1e20f, UINT32_MAX, INT32_MAX},
      {-2147483648.0f, 0, INT32_MIN},
      {-1e20f, 0, INT32_MIN},
      {kInf, UINT32_MAX, INT32_MAX},
      {-kInf, 0, INT32_MIN},
      {kNaN, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(TruncateToU32(c.v), c.u32);
    EXPECT_EQ(TruncateToI32(c.v), c.i32);
  }
}

TEST(CalibrationRecord, DistanceTenthsTruncatesToTheLowByte) {
  struct Case {
    float distance;
    uint8_t tenths;
  };
  const Case cases[] = {
      {400.0f, 40}, {25.9f, 2},  {9.99f, 0}, {2559.9f, 255}, {2560.0f, 0},  // 256 -> low byte 0
      {2570.0f, 1}, {-50.0f, 0}, {kNaN, 0},  {1e12f, 255},                  // saturated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    calibtest::Camera cam;
    cam.calibrationDistance = c.distance;
    EXPECT_EQ(DistanceTenthsOfRecord(calibtest::RecordV1(cam).data(), kRecordLayoutV1), c.tenths);
    EXPECT_EQ(DistanceTenthsOfRecord(calibtest::RecordV3(cam).data(), kRecordLayoutV3), c.tenths);
  }
}

TEST(CalibrationRecord, LensPositionOfTheThinLens) {
  // f = 80, s = 2, o = 5: v - f = f^2 / (u - f), all exact in binary32.
  struct Case {
    float u, f, s, o;
    int32_t position;
  };
  const Case cases[] = {
      {100, 80, 2, 5, 645},  {160, 80, 2, 5, 165},  {240, 80, 2, 5, 85},
      {400, 80, 2, 5, 45},   {0, 80, 2, 5, -155},    // v = -0: o - f s
      {80, 80, 2, 5, INT32_MAX},                     // u = f: v infinite
      {100, kNaN, 2, 5, 0},  {400, 10, 100, 1000, 1025},  // 25.64.. truncated
      {400, 10, -100, 0, -25},                       // -25.64.. toward zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.u);
    EXPECT_EQ(ComputeLensPosition(c.u, c.f, c.s, c.o), c.position);
  }
}

TEST(CalibrationRecord, VersionThreeChecksRunInTheirOrder) {
  struct Case {
    uint16_t revision, referenceTag;
    int32_t tagA, tagB;
    uint32_t status;
  };
  const Case cases[] = {
      {2, 7, 7, 9, 0},
      {3, 9, 7, 9, 0},                                  // reference names block B
      {1, 5, 0, 0, DMFOQ_CALIB_ERR_REVISION},           // every check fails: revision first
      {0, 7, 7, 9, DMFOQ_CALIB_ERR_REVISION},
      {2, 5, 0, 0, DMFOQ_CALIB_ERR_REFERENCE_TAG},      // then the reference
      {2, 9, 0, 9, DMFOQ_CALIB_ERR_BLOCK_TAG_A},        // then tag A
      {2, 0, 0, 9, DMFOQ_CALIB_ERR_BLOCK_TAG_A},        // reference 0 matches tag A 0
      {2, 7, 7, 0, DMFOQ_CALIB_ERR_BLOCK_TAG_B},        // then tag B
      {2, 7, 7, -3, DMFOQ_CALIB_ERR_BLOCK_TAG_B},
      {2, 7, 0x10007, 9, DMFOQ_CALIB_ERR_REFERENCE_TAG},  // compared in 32 bits
      {2, 0xFFFF, -1, 9, DMFOQ_CALIB_ERR_REFERENCE_TAG},  // 0x0000FFFF != 0xFFFFFFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.revision << " " << c.referenceTag << " " << c.tagA
                                      << " " << c.tagB);
    const Bytes r = calibtest::RecordV3({}, {c.revision, c.referenceTag, c.tagA, c.tagB});
    EXPECT_EQ(ValidateCalibrationRecordV3(r.data()), c.status);
  }
}

TEST(CalibrationRecord, CopyEntrySkipsTheHeadAndRejectsIndicesNoTableHas) {
  std::vector<Bytes> v1, v3;
  for (uint8_t k = 0; k < 6; ++k) v1.push_back(calibtest::Entry(k, 10 + k, calibtest::RecordV1({}, k)));
  for (uint8_t k = 0; k < 3; ++k) v3.push_back(calibtest::Entry(k, 10 + k, calibtest::RecordV3({}, {}, k)));
  const Bytes t1 = calibtest::Table(v1, false), t3 = calibtest::Table(v3, false);
  for (uint32_t k = 0; k < 6; ++k) {
    Bytes out(464, 0);
    ASSERT_EQ(CopyCalibrationEntryV1(out.data(), k, t1.data()), 0u);
    EXPECT_EQ(out, calibtest::RecordV1({}, k));
  }
  for (uint32_t k = 0; k < 3; ++k) {
    Bytes out(512, 0);
    ASSERT_EQ(CopyCalibrationEntryV3(out.data(), k, t3.data()), 0u);
    EXPECT_EQ(out, calibtest::RecordV3({}, {}, k));
  }
  Bytes out(512, 0x5A);
  EXPECT_EQ(CopyCalibrationEntryV1(out.data(), 6, t1.data()), DMFOQ_CALIB_ERR_SIZE);
  EXPECT_EQ(CopyCalibrationEntryV3(out.data(), 3, t3.data()), DMFOQ_CALIB_ERR_SIZE);
  EXPECT_EQ(CopyCalibrationEntryV3(out.data(), 0xFFFFFFFFu, t3.data()), DMFOQ_CALIB_ERR_SIZE);
  EXPECT_EQ(out, Bytes(512, 0x5A));
}

TEST(CalibrationRecord, FieldSwapIsItsOwnInverseAndSparesTheCheckWords) {
  const Bytes original = calibtest::RandomBytes(464, 99);
  Bytes r = original;
  EXPECT_EQ(SwapCalibrationFieldsV1(r.data()), 0u);
  int movedWords = 0;
  for (int w = 0; w < 116; ++w) movedWords += std::memcmp(&r[4 * w], &original[4 * w], 4) != 0;
  EXPECT_EQ(movedWords, 16);  // eight pairs of 32-bit words
  for (int i : {228, 229, 230, 231, 460, 461, 462, 463}) EXPECT_EQ(r[i], original[i]) << i;
  SwapCalibrationFieldsV1(r.data());
  EXPECT_EQ(r, original);
}

}  // namespace
