// The renderers' thread group: every body runs, a body's exception comes
// back only after every thread has been joined, and the group joins on its
// own when it goes out of scope early.
#include "render/render_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace dmfoq {
namespace {

TEST(RenderThreadsTest, ExceptionComesBackAfterEveryJoin) {
  std::atomic<int> finished{0};
  RenderThreads<3> group;
  group.Start([] { throw std::runtime_error("worker failed"); });
  group.Start([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ++finished;
  });
  group.Start([&] { ++finished; });
  EXPECT_THROW(group.JoinAndRethrow(), std::runtime_error);
  EXPECT_EQ(finished.load(), 2);  // the slow body had finished before the rethrow
}

TEST(RenderThreadsTest, LeavingScopeJoins) {
  std::atomic<bool> done{false};
  {
    RenderThreads<2> group;
    group.Start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done = true;
    });
  }  // an early exit of the starter: no terminate, the body has run
  EXPECT_TRUE(done.load());
}

TEST(RenderThreadsTest, BodiesBeyondTheGroupRunOnTheCaller) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id first, extra;
  RenderThreads<1> group;
  group.Start([&] { first = std::this_thread::get_id(); });
  group.Start([&] { extra = std::this_thread::get_id(); });
  group.JoinAndRethrow();
  EXPECT_NE(first, caller);
  EXPECT_EQ(extra, caller);
}

}  // namespace
}  // namespace dmfoq
