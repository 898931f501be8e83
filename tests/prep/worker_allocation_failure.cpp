/*
 * Outside ThreadSanitizer builds, this backs the program's global operator new and delete with
 * malloc and free, and adds a switch that fails allocations on other threads. The scope's
 * constructor records its own thread and raises a flag; each operator new form goes through
 * Allocate, which then returns null on a foreign thread. The throwing forms turn that null into
 * std::bad_alloc, the nothrow forms hand it back. Flag and owner are global, so scopes must not
 * overlap: the first to end disarms both.
 */
#include "worker_allocation_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_THREAD__)
#define DMFOQ_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define DMFOQ_TEST_TSAN 1
#endif
#endif

namespace dmfoq {
namespace testalloc {
namespace {

std::atomic<bool> gArmed{false};
std::thread::id gOwner;  // written before gArmed is set, read after it is seen

}  // namespace

#ifdef DMFOQ_TEST_TSAN
bool WorkerAllocationFailureAvailable() { return false; }
#else
bool WorkerAllocationFailureAvailable() { return true; }
#endif

ScopedWorkerAllocationFailure::ScopedWorkerAllocationFailure() {
  gOwner = std::this_thread::get_id();
  // Release pairs with the acquire in FailHere: a thread that sees true also sees the id.
  gArmed.store(true, std::memory_order_release);
}

ScopedWorkerAllocationFailure::~ScopedWorkerAllocationFailure() {
  gArmed.store(false, std::memory_order_release);
}

namespace {

bool FailHere() {
  return gArmed.load(std::memory_order_acquire) && std::this_thread::get_id() != gOwner;
}

void* Allocate(std::size_t n) {
  if (FailHere()) return nullptr;
  // malloc(0) may return null, which the callers would take for a failed allocation.
  return std::malloc(n == 0 ? 1 : n);
}

}  // namespace
}  // namespace testalloc
}  // namespace dmfoq

#ifndef DMFOQ_TEST_TSAN
// Every non-aligned form, so that allocation and release always pair up
// (sanitizers check that new memory goes back through delete).
void* operator new(std::size_t n) {
  void* p = dmfoq::testalloc::Allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return dmfoq::testalloc::Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return dmfoq::testalloc::Allocate(n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
