// A std::thread that is joined when it goes out of scope, so an exception on
// the starting thread (a failed allocation) unwinds through a running worker
// instead of ending the process. An exception thrown by the worker itself is
// kept and rethrown by Join() on the starting thread.
#ifndef DMFOQ_PREP_JOINING_THREAD_H_
#define DMFOQ_PREP_JOINING_THREAD_H_

#include <exception>
#include <functional>
#include <thread>
#include <utility>

namespace dmfoq {

class JoiningThread {
 public:
  template <class F, class... Args>
  explicit JoiningThread(F&& f, Args&&... args)
      : thread_([this, task = std::bind(std::forward<F>(f), std::forward<Args>(args)...)]() mutable {
          try {
            task();
          } catch (...) {
            error_ = std::current_exception();
          }
        }) {}
  JoiningThread(const JoiningThread&) = delete;
  JoiningThread& operator=(const JoiningThread&) = delete;
  // Joins without reporting: a worker's exception is dropped here, so every
  // normal path calls Join(); the destructor only covers unwinding.
  ~JoiningThread() {
    if (thread_.joinable()) thread_.join();
  }

  // Joins and rethrows what the worker threw, once.
  void Join() {
    if (thread_.joinable()) thread_.join();
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  }

 private:
  std::exception_ptr error_;  // written by the worker, read after the join
  std::thread thread_;
};

}  // namespace dmfoq

#endif  // DMFOQ_PREP_JOINING_THREAD_H_
