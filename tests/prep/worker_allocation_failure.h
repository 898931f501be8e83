// Makes every operator new on a thread other than the one that armed it
// throw std::bad_alloc, so a test can fail a worker's allocation while the
// starting thread keeps working. The replacement operators (plain malloc
// and free while unarmed) serve the whole test program.
#ifndef DMFOQ_TESTS_PREP_WORKER_ALLOCATION_FAILURE_H_
#define DMFOQ_TESTS_PREP_WORKER_ALLOCATION_FAILURE_H_

namespace dmfoq {
namespace testalloc {

// False where the replacement cannot be linked (clang's ThreadSanitizer
// runtime defines operator new itself); the scope then does nothing.
bool WorkerAllocationFailureAvailable();

class ScopedWorkerAllocationFailure {
 public:
  ScopedWorkerAllocationFailure();
  ~ScopedWorkerAllocationFailure();
  ScopedWorkerAllocationFailure(const ScopedWorkerAllocationFailure&) = delete;
  ScopedWorkerAllocationFailure& operator=(const ScopedWorkerAllocationFailure&) = delete;
};

}  // namespace testalloc
}  // namespace dmfoq

#endif  // DMFOQ_TESTS_PREP_WORKER_ALLOCATION_FAILURE_H_
