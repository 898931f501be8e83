/*
 * Drives dmFoq_Init and dmFoq_Close through the public header and then reads the global gSession
 * to see which fields changed. The tests plant values in the session by hand, make one call and
 * compare fields or whole snapshots. Between them they fix the order inside Init: size check, 4:3
 * flag, calibration parsing, then the stored camera values and cleared flags. They also fix who
 * frees the input image and what outlives Close. Because gSession is shared, the fixture resets it
 * around each test.
 */
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "api/session_state.h"
#include "calib/calibration_state.h"
#include "dmFoq.h"
#include "render/level_storage.h"
#include "tests/common/calibration_state_snapshot.h"
#include "tests/common/calibration_test_records.h"

using namespace dmfoq;
using calibtest::Bytes;
using calibtest::Camera;

namespace {

// The scalar fields of the session, to show what a call left alone.
struct SessionScalars {
  uint8_t* inputImage;
  uint8_t inputOwned, halfImageValid, isFourByThree, maxBlur, highlightPercent, LevelStep,
      apertureSetByUser, patternSelected, speedMode;
  uint16_t fullWidth, fullHeight, maxDistance, minDistance, calibrationWidth, SceneClass;
  int16_t BrightnessValue;
  uint32_t highlightWeight;
  float focalLength, pixelPitch, StereoBaselineScaled;

  static SessionScalars Take() {
    const SessionState& s = gSession;
    // Values are matched to the fields by position, so a new field has to go at the same place in
    // the declaration and here, and also into Tie(), or comparisons will miss it. Brace
    // initialization refuses narrowing, so a session field that grows wider stops this from
    // compiling instead of being cut short.
    return {s.inputImage,       s.inputOwned,       s.halfImageValid,  s.isFourByThree,
            s.maxBlur,          s.highlightPercent, s.LevelStep,       s.apertureSetByUser,
            s.patternSelected,  s.speedMode,        s.fullWidth,       s.fullHeight,
            s.maxDistance,      s.minDistance,      s.calibrationWidth, s.SceneClass,
            s.BrightnessValue,  s.highlightWeight,  s.focalLength,     s.pixelPitch,
            s.StereoBaselineScaled};
  }
  // The tuple holds references into this object, so it must not outlive the snapshot.
  auto Tie() const {
    return std::tie(inputImage, inputOwned, halfImageValid, isFourByThree, maxBlur,
                    highlightPercent, LevelStep, apertureSetByUser, patternSelected, speedMode,
                    fullWidth, fullHeight, maxDistance, minDistance, calibrationWidth, SceneClass,
                    BrightnessValue, highlightWeight, focalLength, pixelPitch,
                    StereoBaselineScaled);
  }
  // Floats are compared exactly, and a NaN in one of them makes a snapshot differ even from
  // itself; Mark() therefore uses ordinary negative numbers.
  bool operator==(const SessionScalars& o) const { return Tie() == o.Tie(); }
};

class SessionOpenClose : public ::testing::Test {
 protected:
  void SetUp() override {
    gSession = SessionState{};
    Mark();
  }
  void TearDown() override {
    // Close goes first because it frees what the session owns while the pointers are still there;
    // the assignment then resets the scalars that Close leaves standing.
    dmFoq_Close();
    gSession = SessionState{};
  }

  // Values that no Init produces, so that changes show.
  static void Mark() {
    SessionState& s = gSession;
    s.fullWidth = 11;
    s.fullHeight = 22;
    s.calibrationWidth = 33;
    s.focalLength = -1.0f;
    s.pixelPitch = -2.0f;
    s.StereoBaselineScaled = -3.0f;
    s.maxBlur = 44;
    s.highlightPercent = 55;
    s.highlightWeight = 66;
    // Set to 1 because a successful Init clears these four, which a starting value of 0 would
    // hide.
    s.apertureSetByUser = s.patternSelected = s.speedMode = s.halfImageValid = 1;
    s.maxDistance = 700;
    s.minDistance = 70;
  }

  static uint32_t Init(const Bytes& calib, int32_t width, int32_t height) {
    // The copy is destroyed on return, so whatever a test reads from gSession afterwards cannot
    // depend on the calibration bytes still being there.
    const Bytes exact(calib);
    return dmFoq_Init(exact.data(), static_cast<uint32_t>(exact.size()), width, height, nullptr, 0);
  }
};

TEST_F(SessionOpenClose, FourByThreeFlagFollowsTheSize) {
  struct Case {
    int32_t width, height;
    uint8_t flag;
  };
  // The flags agree with height == width / 4 * 3 in integer arithmetic. 65535 / 4 is 16383, times
  // 3 is 49149, so that pair counts as 4:3. For 1x1 the product is 0, not 1, so the flag is 0;
  // comparing width / 4 with height / 3 would give 0 == 0 and wrongly set it.
  const Case cases[] = {
      {4000, 3000, 1}, {4000, 3008, 0}, {4002, 3000, 1},  // 4002/4 rounds down to 1000
      {3000, 4000, 0}, {4, 3, 1},       {3, 3, 0},       {1, 1, 0},
      {65535, 49149, 1}, {65535, 65535, 0},
  };
  const Bytes record = calibtest::RecordV1();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    // Starts from the opposite value, so Init has to write the flag in both directions, not just
    // set it.
    gSession.isFourByThree = c.flag ? 0 : 1;
    ASSERT_EQ(Init(record, c.width, c.height), DMFOQ_OK);
    EXPECT_EQ(gSession.isFourByThree, c.flag);
    EXPECT_EQ(gSession.fullWidth, c.width);
    EXPECT_EQ(gSession.fullHeight, c.height);
  }
}

TEST_F(SessionOpenClose, BadSizeIsRejectedBeforeAnythingChanges) {
  struct Case {
    int32_t width, height;
  };
  // 65535 is the largest side that fits the 16-bit session fields; 65536 would wrap to 0 there.
  // 65536x49152 is also exactly 4:3, so a flag written before the size check would show against
  // the 0 set below.
  const Case cases[] = {
      {0, 3000},     {4000, 0},     {-1, 3000},    {4000, -3},    {INT32_MIN, 3},
      {65536, 3000}, {4000, 65536}, {65536, 49152}, {INT32_MAX, 1}, {1, INT32_MAX},
  };
  // A calibration that would parse: the size check must come first.
  const Bytes record = calibtest::RecordV3();
  uint8_t borrowed[3] = {1, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
    // Refilled for each case and compared afterwards, so a parser that ran before the size check
    // would leave a trace here.
    calibtest::ScribbleCalibState();
    const auto calibBefore = calibtest::CalibStateSnapshot::Take();
    gSession.isFourByThree = 0;
    gSession.inputImage = borrowed;
    const SessionScalars before = SessionScalars::Take();
    EXPECT_EQ(Init(record, c.width, c.height), DMFOQ_ERR_BAD_SIZE);
    EXPECT_TRUE(SessionScalars::Take() == before);
    EXPECT_TRUE(calibtest::CalibStateSnapshot::Take() == calibBefore);
  }
  // The array dies with this function, but TearDown still calls dmFoq_Close on the session, so the
  // pointer has to go first.
  gSession.inputImage = nullptr;
}

TEST_F(SessionOpenClose, ParserFailureChangesOnlyTheFourByThreeFlag) {
  struct Case {
    Bytes calib;
    uint32_t status;
  };
  // Lengths 465 and 1400 already fail on size, while 496 bytes get past that check and fail later,
  // at unwrapping.
  const Case cases[] = {
      {calibtest::RandomBytes(465, 1), DMFOQ_CALIB_ERR_SIZE},
      {calibtest::RandomBytes(1400, 2), DMFOQ_CALIB_ERR_SIZE},
      {calibtest::RecordV3({}, {0, 7, 7, 9}), DMFOQ_CALIB_ERR_REVISION},
      {calibtest::RandomBytes(496, 3), DMFOQ_CALIB_ERR_UNWRAP},
  };
  std::vector<uint8_t> borrowed(12, 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calib.size());
    gSession.isFourByThree = 0;
    gSession.inputImage = borrowed.data();
    SessionScalars expected = SessionScalars::Take();
    // 4000x3000 is 4:3 and the flag was just set to 0, so it must turn to 1 although parsing
    // fails. Everything else, including the borrowed image pointer, has to match the earlier
    // snapshot: a failed Init neither frees nor forgets the input.
    expected.isFourByThree = 1;
    EXPECT_EQ(Init(c.calib, 4000, 3000), c.status);
    EXPECT_TRUE(SessionScalars::Take() == expected);
  }
  gSession.inputImage = nullptr;
}

TEST_F(SessionOpenClose, CopiesTheCameraValuesOfEntryZero) {
  Camera cam0;
  cam0.calibrationWidth = 4208;
  cam0.pixelPitch = 0.00112f;
  cam0.focalLength = 3.93f;
  cam0.calibrationDistance = 500.0f;
  Camera other;
  other.calibrationWidth = 9;
  other.pixelPitch = 9.0f;
  other.focalLength = 9.0f;
  other.calibrationDistance = 400.0f;
  // Element 3 is the x translation, so the other camera's baseline differs too and taking the
  // wrong entry would show.
  other.projectionB[3] = -70.0f;
  std::vector<Bytes> v1, v3;
  for (int k = 0; k < 3; ++k) {
    // Only entry 0 carries cam0; entries 1 and 2 hold the decoy values.
    v1.push_back(calibtest::Entry(0, 10, calibtest::RecordV1(k ? other : cam0, k)));
    v3.push_back(calibtest::Entry(0, 10, calibtest::RecordV3(k ? other : cam0, {}, k)));
  }
  const Bytes blobs[] = {calibtest::RecordV1(cam0), calibtest::Table(v1),
                         calibtest::RecordV3(cam0), calibtest::Table(v3)};
  for (const Bytes& blob : blobs) {
    SCOPED_TRACE(blob.size());
    // Without this, results left by the previous blob could satisfy the checks for the next one.
    Mark();
    ASSERT_EQ(Init(blob, 4000, 3000), DMFOQ_OK);
    EXPECT_EQ(gSession.calibrationWidth, 4208);
    EXPECT_EQ(gSession.pixelPitch, 0.00112f);
    EXPECT_EQ(gSession.focalLength, 3.93f);
    // Camera B 20 units along x: ten times the baseline.
    EXPECT_EQ(gSession.StereoBaselineScaled, 200.0f);
    // Default scene classification with brightness value 1000: middle class.
    EXPECT_EQ(gSession.maxBlur, 8);
    EXPECT_EQ(gSession.highlightPercent, 1);
    EXPECT_EQ(gSession.highlightWeight, 10u);
    EXPECT_EQ(gSession.SceneClass, kSceneMiddle);
    EXPECT_EQ(gSession.BrightnessValue, 1000);
  }
}

TEST_F(SessionOpenClose, BaselineComesFromBothProjections) {
  struct Case {
    float tA[3], tB[3];
    float scaled;
  };
  // The result is ten times the distance between the two translations. (0, -30, 40) has length 50
  // and gives 500. In the last case 5 and -15 lie 20 apart and give 200, where camera B alone
  // would give 150.
  const Case cases[] = {
      {{0, 0, 0}, {-20, 0, 0}, 200.0f},
      {{0, 0, 0}, {0, -30, 40}, 500.0f},
      {{5, 0, 0}, {-15, 0, 0}, 200.0f},
  };
  for (const Case& c : cases) {
    Camera cam;
    for (int r = 0; r < 3; ++r) {
      // Row r of the 3x4 matrix has its translation in the fourth column, at indices 3, 7 and 11.
      cam.projectionA[4 * r + 3] = c.tA[r];
      cam.projectionB[4 * r + 3] = c.tB[r];
    }
    ASSERT_EQ(Init(calibtest::RecordV3(cam), 640, 480), DMFOQ_OK);
    EXPECT_FLOAT_EQ(gSession.StereoBaselineScaled, c.scaled);
  }
}

TEST_F(SessionOpenClose, DegenerateCalibrationIsStoredAsComputed) {
  // All-zero projections give no camera centres: baseline 0 or NaN.
  Camera cam;
  for (int i = 0; i < 12; ++i) cam.projectionA[i] = cam.projectionB[i] = 0.0f;
  ASSERT_EQ(Init(calibtest::RecordV1(cam), 640, 480), DMFOQ_OK);
  const float b = gSession.StereoBaselineScaled;
  // NaN equals nothing, itself included, so it needs its own test. Init still returns DMFOQ_OK, so
  // later users of the baseline can meet either value.
  EXPECT_TRUE(b == 0.0f || std::isnan(b)) << b;
  EXPECT_EQ(gSession.fullWidth, 640);
}

TEST_F(SessionOpenClose, InitReleasesAnOwnedInputAndForgetsABorrowedOne) {
  const Bytes record = calibtest::RecordV1();
  // The NV21 entry's copy belongs to the session (ASan reports a leak if
  // Init forgets it).
  gSession.inputImage = new uint8_t[3 * 8 * 6];
  // This flag alone tells Init whether to free the image or merely drop the pointer.
  gSession.inputOwned = 1;
  ASSERT_EQ(Init(record, 8, 6), DMFOQ_OK);
  EXPECT_EQ(gSession.inputImage, nullptr);
  EXPECT_EQ(gSession.inputOwned, 0);
  // The planar entry's image stays the caller's (freeing it would be a bad
  // free of a vector's storage).
  std::vector<uint8_t> callers(3 * 8 * 6, 0x3C);
  gSession.inputImage = callers.data();
  gSession.inputOwned = 0;
  ASSERT_EQ(Init(record, 8, 6), DMFOQ_OK);
  EXPECT_EQ(gSession.inputImage, nullptr);
  EXPECT_EQ(callers, std::vector<uint8_t>(3 * 8 * 6, 0x3C));
}

TEST_F(SessionOpenClose, InitClearsTheFlagsAndKeepsTheParameters) {
  ASSERT_EQ(dmFoq_PatternType_Set(1), DMFOQ_OK);
  ASSERT_EQ(dmFoq_PV_Para1_Set(3000, 900, -900, -2900), DMFOQ_OK);
  ASSERT_EQ(dmFoq_PV_Para2_Set(11, 12, 13, 14, 15, 16), DMFOQ_OK);
  ASSERT_EQ(dmFoq_VirtualCamPara_Set(4.0f), DMFOQ_OK);
  ASSERT_EQ(dmFoq_SpeedMode_Set(1), DMFOQ_OK);
  gSession.halfImageValid = 1;
  gSession.maxDistance = 900;
  gSession.minDistance = 40;
  // Six elements match the 3x2 working size set below.
  gSession.distanceMap.assign(6, 321);
  gSession.depthEdgeMask.assign(6, 255);
  gSession.workWidth = 3;
  gSession.workHeight = 2;
  const PatternSelection pattern = gSession.pattern;
  // A null mask here would let the pointer comparison after Init pass without proving anything.
  ASSERT_NE(pattern.mask, nullptr);

  ASSERT_EQ(Init(calibtest::RecordV1(), 4000, 3000), DMFOQ_OK);
  // Only the flag is cleared; the selected pattern itself survives, as checked below. The aperture
  // behaves alike: apertureSetByUser drops to 0 while VirtualAperture stays 4.0.
  EXPECT_EQ(gSession.patternSelected, 0);
  EXPECT_EQ(gSession.apertureSetByUser, 0);
  EXPECT_EQ(gSession.speedMode, 0);
  EXPECT_EQ(gSession.halfImageValid, 0);
  EXPECT_EQ(gSession.maxDistance, 0);
  EXPECT_EQ(gSession.minDistance, 0);
  EXPECT_EQ(gSession.inputOwned, 0);

  EXPECT_EQ(gSession.pattern.mask, pattern.mask);
  EXPECT_EQ(gSession.pattern.patternType, pattern.patternType);
  int32_t t[4];
  dmFoq_PV_Para1_Get(&t[0], &t[1], &t[2], &t[3]);
  EXPECT_EQ(t[0], 3000);
  EXPECT_EQ(t[3], -2900);
  uint32_t h[6];
  dmFoq_PV_Para2_Get(&h[0], &h[1], &h[2], &h[3], &h[4], &h[5]);
  EXPECT_EQ(h[0], 11u);
  EXPECT_EQ(h[5], 16u);
  EXPECT_EQ(gSession.VirtualAperture, 4.0f);
  // Init does not release the maps of the previous image; that is left to Close.
  EXPECT_EQ(gSession.distanceMap, std::vector<uint16_t>(6, 321));
  EXPECT_EQ(gSession.depthEdgeMask.size(), 6u);
  EXPECT_EQ(gSession.workWidth, 3);
}

TEST_F(SessionOpenClose, CloseReleasesTheSessionMemoryAndInitStartsOver) {
  ASSERT_EQ(Init(calibtest::RecordV1(), 8, 6), DMFOQ_OK);
  gSession.distanceMap.assign(48, 5);
  gSession.depthEdgeMask.assign(48, 255);
  // Three planes at half of 8x6, that is 4x3 each.
  gSession.halfImage.assign(3 * 4 * 3, 7);
  gSession.inputImage = new uint8_t[3 * 8 * 6];
  gSession.inputOwned = 1;
  AllocateLevelImages(nullptr, 48);
  // The level images and this plane are globals outside gSession, so resetting the session alone
  // would not free them.
  HighlightPlane = static_cast<uint16_t*>(std::malloc(48 * sizeof(uint16_t)));
  // Taken after the image is planted, which is why the expected copy below has to clear the
  // pointer and the ownership flag.
  const SessionScalars kept = SessionScalars::Take();

  EXPECT_EQ(dmFoq_Close(), DMFOQ_OK);
  EXPECT_TRUE(gSession.distanceMap.empty());
  // Capacity is checked because clear() empties a vector but keeps its memory.
  EXPECT_EQ(gSession.distanceMap.capacity(), 0u);
  EXPECT_EQ(gSession.depthEdgeMask.capacity(), 0u);
  EXPECT_EQ(gSession.halfImage.capacity(), 0u);
  EXPECT_EQ(gSession.inputImage, nullptr);
  EXPECT_EQ(gSession.inputOwned, 0);
  EXPECT_EQ(LevelPyramid.plain.y[0], nullptr);
  EXPECT_EQ(HighlightPlane, nullptr);
  // Sizes, calibration values and flags stay until the next Init.
  SessionScalars expected = kept;
  expected.inputImage = nullptr;
  expected.inputOwned = 0;
  EXPECT_TRUE(SessionScalars::Take() == expected);

  EXPECT_EQ(dmFoq_Close(), DMFOQ_OK);  // closing twice is harmless
  // Uses another record version and size than the first Init, so values that Close left behind
  // cannot pass for new ones.
  ASSERT_EQ(Init(calibtest::RecordV3(), 4000, 3000), DMFOQ_OK);
  EXPECT_EQ(gSession.fullWidth, 4000);
  EXPECT_EQ(gSession.StereoBaselineScaled, 200.0f);
}

}  // namespace
