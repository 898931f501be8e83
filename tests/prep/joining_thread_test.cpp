// Worker threads of the preprocessing: joined on every path, and a worker's
// exception reaches the starting thread instead of ending the process.
#include "prep/joining_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>

namespace dmfoq {
namespace {

TEST(JoiningThread, WorkerExceptionIsRethrownByJoin) {
  JoiningThread t([] { throw std::bad_alloc(); });
  EXPECT_THROW(t.Join(), std::bad_alloc);
  EXPECT_NO_THROW(t.Join());  // reported once
}

TEST(JoiningThread, UnwindingJoinsARunningWorker) {
  std::atomic<bool> finished{false};
  try {
    JoiningThread t([&] { finished = true; });
    throw std::runtime_error("starting thread fails");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace dmfoq
