// Placeholder until preprocessing lands.
#include "dmFoq.h"

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusPreProcess(const uint8_t*, const uint16_t*, int32_t,
                                                      int32_t) {
  return DMFOQ_ERR_NOT_AVAILABLE;
}

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusPreProcessYCC444Sep(uint8_t*, const uint16_t*, int32_t,
                                                               int32_t) {
  return DMFOQ_ERR_NOT_AVAILABLE;
}
