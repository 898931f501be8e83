// Placeholder until generation lands.
#include "dmFoq.h"

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusGenYCC444Sep(uint8_t*, uint32_t, int32_t, int32_t,
                                                        uint32_t) {
  return DMFOQ_ERR_NOT_AVAILABLE;
}

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusGen(uint8_t*, uint32_t, int32_t, int32_t, int32_t) {
  return DMFOQ_ERR_NOT_AVAILABLE;
}
