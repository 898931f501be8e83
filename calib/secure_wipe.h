// Clearing of key material that the compiler may not drop as a dead store.
#ifndef DMFOQ_CALIB_SECURE_WIPE_H_
#define DMFOQ_CALIB_SECURE_WIPE_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// Writes zero over n bytes through a volatile pointer, so the stores stay
// even when the buffer is never read again.
inline void WipeBytes(void* p, size_t n) {
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) v[i] = 0;
}

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_SECURE_WIPE_H_
