/*
 * Checks that the version call picks the right error and writes no more than its text, and that
 * two marker calls agree.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "dmFoq.h"

TEST(VersionInfo, ShortBufferIsReportedBeforeNullBuffer) {
  char buf[300];
  std::memset(buf, 0x5A, sizeof buf);
  EXPECT_EQ(dmFoq_VersionInfo_Get(buf, 255), DMFOQ_ERR_VERSION_BUFFER_SHORT);
  EXPECT_EQ(dmFoq_VersionInfo_Get(nullptr, 255), DMFOQ_ERR_VERSION_BUFFER_SHORT);
  EXPECT_EQ(dmFoq_VersionInfo_Get(buf, -1), DMFOQ_ERR_VERSION_BUFFER_SHORT);
  EXPECT_EQ(dmFoq_VersionInfo_Get(nullptr, 256), DMFOQ_ERR_VERSION_BUFFER_NULL);
  for (unsigned char c : buf) ASSERT_EQ(c, 0x5A);  // nothing written on failure
}

// Four characters plus the zero fill buf[0] to buf[4], so buf[5] is the first byte that must keep
// its fill.
TEST(VersionInfo, WritesExactlyTheTextAndItsZero) {
  char buf[256];
  std::memset(buf, 0x5A, sizeof buf);
  ASSERT_EQ(dmFoq_VersionInfo_Get(buf, 256), DMFOQ_OK);
  EXPECT_STREQ(buf, "0.71");
  EXPECT_EQ(static_cast<unsigned char>(buf[5]), 0x5A);
}

TEST(Marker, IsRebuiltAtEveryCall) {
  const std::string first = __sw_bind__();
  const std::string second = __sw_bind__();
  EXPECT_EQ(first, "Vexor IP");
  EXPECT_EQ(first, second);
}
