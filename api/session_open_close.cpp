// Placeholder until session opening lands: no calibration parser yet.
#include "dmFoq.h"

extern "C" DMFOQ_API uint32_t dmFoq_Init(const uint8_t*, uint32_t, int32_t, int32_t,
                                         const uint8_t*, int32_t) {
  return DMFOQ_ERR_NOT_AVAILABLE;
}

extern "C" DMFOQ_API uint32_t dmFoq_Close(void) { return DMFOQ_OK; }
