/*
 * Holds the library's one session object and two helpers on it: one drops the input image, the
 * other stores a checked baseline.
 */
#include "api/session_state.h"

#include <cmath>

#include "dmFoq.h"

namespace dmfoq {

SessionState gSession;

void ReleaseInputImage() {
  if (gSession.inputOwned) delete[] gSession.inputImage;
  gSession.inputImage = nullptr;
  gSession.inputOwned = 0;
}

uint32_t SetStereoBaselineScaled(float value) {
  // FP_NORMAL also turns away zero, subnormals, infinities and NaN, and a refused value leaves the
  // stored one unchanged.
  if (value < 0.0f || std::fpclassify(value) != FP_NORMAL) return DMFOQ_ERR_BAD_BASELINE;
  gSession.StereoBaselineScaled = value;
  return DMFOQ_OK;
}

}  // namespace dmfoq
