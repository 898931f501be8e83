// Writer-side access to the contents of a module memory dump.
#ifndef DMFOQ_CALIB_DUMP_OPERATIONS_H_
#define DMFOQ_CALIB_DUMP_OPERATIONS_H_

#include <cstdint>

namespace dmfoq {

// Holds the container of the last ExtractDumpCalibrationAlt.
extern uint8_t DumpContainerArea[1643];

// 0x600F unless dumpLen is 4096 or 8192 (0x600A for a null pointer);
// otherwise copies the embedded 1643-byte container into DumpContainerArea,
// *out = that area, *size = 1643, 0.
uint32_t ExtractDumpCalibrationAlt(uint8_t** out, uint32_t* size, const uint8_t* dump,
                                   uint32_t dumpLen);
// ReadDumpWords with the arguments reordered; always 0.
uint32_t ReadDumpWordsAlt(uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d, const uint8_t* dump,
                          uint32_t dumpLen);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_DUMP_OPERATIONS_H_
