// The third preprocessing thread: the analysis-size image and its point
// highlights.
#ifndef DMFOQ_PREP_SMALL_IMAGE_HIGHLIGHTS_H_
#define DMFOQ_PREP_SMALL_IMAGE_HIGHLIGHTS_H_

#include <cstdint>

namespace dmfoq {

// Shrinks the three planes of the working image (session working size) into
// smallY/smallCb/smallCr (session analysis size), detects the point
// highlights into highlightMask, recolours them outside bright scenes
// (sceneClass != 0) and counts the per-level highlight coverage.
void DetectSmallImageHighlightsTask(const uint8_t* work, uint8_t* smallY, uint8_t* smallCb,
                                    uint8_t* smallCr, uint8_t* highlightMask,
                                    uint16_t sceneClass);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_SMALL_IMAGE_HIGHLIGHTS_H_
