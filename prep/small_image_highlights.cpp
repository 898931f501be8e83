/*
 * Prepares the analysis-size image and its highlight mask from the working image. The sizes and
 * the highlight percentage come from gSession, so they must be set before this runs.
 */
#include "prep/small_image_highlights.h"

#include <cstddef>

#include "api/session_state.h"
#include "render/highlight_analysis.h"
#include "resample/resample.h"

namespace dmfoq {

void DetectSmallImageHighlightsTask(const uint8_t* work, uint8_t* smallY, uint8_t* smallCb,
                                    uint8_t* smallCr, uint8_t* highlightMask,
                                    uint16_t sceneClass) {
  const SessionState& s = gSession;
  const size_t workN = static_cast<size_t>(s.workWidth) * s.workHeight;
  uint8_t* planes[3] = {smallY, smallCb, smallCr};
  for (int p = 0; p < 3; ++p)
    DownscalePlaneU8(planes[p], work + p * workN, s.workWidth, s.workHeight, s.smallWidth,
                     s.smallHeight);
  // Detection has to see the shrunken luma before the recolouring changes it; the recolouring and
  // the coverage count then both use the mask made here.
  DetectPointHighlights(highlightMask, smallY, s.smallWidth, s.smallHeight, s.highlightPercent,
                        s.workWidth, s.workHeight);
  if (sceneClass != kSceneBright)
    RecolorHighlights(smallY, smallCb, smallCr, highlightMask, s.smallWidth, s.smallHeight);
  CountHighlightCoverage(highlightMask, s.smallWidth, s.smallHeight);
}

}  // namespace dmfoq
