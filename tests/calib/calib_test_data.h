// Records and dumps with reproducible random content for the calibration
// tests.
#ifndef DMFOQ_TESTS_CALIB_CALIB_TEST_DATA_H_
#define DMFOQ_TESTS_CALIB_CALIB_TEST_DATA_H_

#include <cstdint>
#include <vector>

namespace calib_test {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  uint32_t s = seed * 2654435761u + 1;
  for (uint8_t& b : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    b = static_cast<uint8_t>(s >> 11);
  }
  return v;
}

// A plain record: random bytes with the check-word places cleared (230, 231,
// 462, 463 in version 1; 504..511 in version 3), as every plain record has.
inline std::vector<uint8_t> PlainRecord(uint32_t size, uint32_t seed) {
  std::vector<uint8_t> r = RandomBytes(size, seed);
  if (size == 464) {
    r[230] = r[231] = r[462] = r[463] = 0;
  } else {
    for (int i = 504; i < 512; ++i) r[i] = 0;
  }
  return r;
}

inline std::vector<uint8_t> TestKey(uint32_t seed) { return RandomBytes(32, seed + 777); }

}  // namespace calib_test

#endif  // DMFOQ_TESTS_CALIB_CALIB_TEST_DATA_H_
