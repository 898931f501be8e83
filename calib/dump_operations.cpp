#include "calib/dump_operations.h"

#include "calib/dump_key.h"

namespace dmfoq {

uint8_t DumpContainerArea[1643];

uint32_t ExtractDumpCalibrationAlt(uint8_t** out, uint32_t* size, const uint8_t* dump,
                                   uint32_t dumpLen) {
  if (dumpLen != 4096 && dumpLen != 8192) return 0x600F;
  if (!out || !size || !dump) return 0x600A;
  ExtractCalibrationFromDump(dumpLen, dump, size, DumpContainerArea);
  *out = DumpContainerArea;
  return 0;
}

uint32_t ReadDumpWordsAlt(uint16_t* a, uint16_t* b, uint16_t* c, uint16_t* d, const uint8_t* dump,
                          uint32_t dumpLen) {
  ReadDumpWords(dumpLen, dump, a, b, c, d);
  return 0;
}

}  // namespace dmfoq
