// A caller's buffer that ends exactly at an inaccessible page, so that a
// write or read one byte past its end faults at once, in any build and under
// an emulator, and whose unused head of the first page holds a pattern that
// shows a write before its start. Release() makes the whole of it
// inaccessible, so a later read of it faults too (a freed image); the range
// stays reserved until destruction so that no other buffer takes its place.
#ifndef DMFOQ_TESTS_API_GUARDED_BUFFER_H_
#define DMFOQ_TESTS_API_GUARDED_BUFFER_H_

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace apitest {

class GuardedBuffer {
 public:
  static constexpr uint8_t kPattern = 0xA7;

  explicit GuardedBuffer(size_t bytes) : size_(bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    dataPages_ = (bytes + page - 1) / page * page;
    if (dataPages_ == 0) dataPages_ = page;
    mapped_ = dataPages_ + page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<uint8_t*>(p);
    if (mprotect(base_ + dataPages_, page, PROT_NONE) != 0) {
      munmap(base_, mapped_);
      throw std::bad_alloc();
    }
    data_ = base_ + (dataPages_ - bytes);
    std::memset(base_, kPattern, dataPages_);
  }
  ~GuardedBuffer() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

  // Back to the pattern, as before a call whose output is checked.
  void Fill() { std::memset(base_, kPattern, dataPages_); }

  // The pattern before the start is intact.
  bool HeadIntact() const {
    for (const uint8_t* p = base_; p < data_; ++p)
      if (*p != kPattern) return false;
    return true;
  }
  // Nothing of the buffer was written.
  bool Untouched() const {
    for (const uint8_t* p = base_; p < base_ + dataPages_; ++p)
      if (*p != kPattern) return false;
    return true;
  }

  // As if freed: any later access of it faults.
  void Release() {
    if (base_ != nullptr) mprotect(base_, mapped_, PROT_NONE);
  }

 private:
  size_t size_ = 0, dataPages_ = 0, mapped_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

}  // namespace apitest

#endif  // DMFOQ_TESTS_API_GUARDED_BUFFER_H_
