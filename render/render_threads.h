// A small fixed set of worker threads for the level renderers.
//
// Each thread runs one body; an exception leaving a body is kept in the
// thread's own slot (no lock) and rethrown by JoinAndRethrow after every
// thread has been joined. The destructor joins whatever still runs, so an
// early exit (a failed start, an exception on the calling thread) never
// leaves a thread running past the scratch it uses: declare the scratch
// before the group.
#ifndef DMFOQ_RENDER_RENDER_THREADS_H_
#define DMFOQ_RENDER_RENDER_THREADS_H_

#include <exception>
#include <thread>
#include <utility>

namespace dmfoq {

template <int kMaxThreads>
class RenderThreads {
 public:
  RenderThreads() = default;
  RenderThreads(const RenderThreads&) = delete;
  RenderThreads& operator=(const RenderThreads&) = delete;
  ~RenderThreads() { JoinAll(); }

  // Starts body on a new thread; throws what std::thread throws.
  template <typename Body>
  void Start(Body body) {
    if (count_ == kMaxThreads) {  // never with the fixed thread trees of the renderers
      body();
      return;
    }
    std::exception_ptr* slot = &errors_[count_];
    threads_[count_] = std::thread([slot, body]() mutable {
      try {
        body();
      } catch (...) {
        *slot = std::current_exception();
      }
    });
    ++count_;
  }

  // Joins in start order.
  void JoinAll() {
    for (int i = 0; i < count_; ++i) {
      if (threads_[i].joinable()) threads_[i].join();
    }
  }

  void JoinAndRethrow() {
    JoinAll();
    for (int i = 0; i < count_; ++i) {
      if (errors_[i]) std::rethrow_exception(errors_[i]);
    }
  }

 private:
  std::thread threads_[kMaxThreads];
  std::exception_ptr errors_[kMaxThreads];
  int count_ = 0;
};

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_RENDER_THREADS_H_
