// The built-in calibration container key: 32 bytes set at build time
// (DMFOQ_DEFAULT_CALIB_KEY, 64 hex digits), used when a caller gives neither
// a key nor a module memory dump.
#ifndef DMFOQ_CALIB_DEFAULT_KEY_H_
#define DMFOQ_CALIB_DEFAULT_KEY_H_

#include <cstdint>

namespace dmfoq {

// Points to the 32 bytes of the built-in key (static storage).
const uint8_t* DefaultCalibrationKey();

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_DEFAULT_KEY_H_
