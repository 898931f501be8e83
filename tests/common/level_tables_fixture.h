// Base fixture of the tests of the per-capture level tables: level step 2
// and no tables at the start, and the session's level step and pattern
// selection restored with every table released afterwards.
#ifndef DMFOQ_TESTS_COMMON_LEVEL_TABLES_FIXTURE_H_
#define DMFOQ_TESTS_COMMON_LEVEL_TABLES_FIXTURE_H_

#include <cstdint>

#include <gtest/gtest.h>

#include "api/session_state.h"
#include "render/level_storage.h"

namespace dmfoq {

class LevelTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedStep_ = gSession.LevelStep;
    savedPattern_ = gSession.pattern;
    gSession.LevelStep = 2;
    ReleaseLevelResources();
  }
  void TearDown() override {
    ReleaseLevelResources();
    gSession.LevelStep = savedStep_;
    gSession.pattern = savedPattern_;
  }

 private:
  uint8_t savedStep_ = 0;
  PatternSelection savedPattern_;
};

}  // namespace dmfoq

#endif  // DMFOQ_TESTS_COMMON_LEVEL_TABLES_FIXTURE_H_
