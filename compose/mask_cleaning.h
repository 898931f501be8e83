// Cleaning of the in-focus mask: thin runs are removed so that specks and
// hairlines in blurred areas do not pull the sharp input through.
//
// With k = 7h / 1080, a pixel (x, y) with k <= x < w-k, k <= y < h-k and a
// nonzero value c is cleared when, in a snapshot of the mask, some pixel among
// the k to its left and some among the k to its right differ from c, or some
// among the k above and some among the k below do. Pixels within k of the
// border never change.
#ifndef DMFOQ_COMPOSE_MASK_CLEANING_H_
#define DMFOQ_COMPOSE_MASK_CLEANING_H_

#include <cstdint>

namespace dmfoq {

uint32_t ThinRunLength(uint32_t h);

void RemoveThinMaskRuns(uint8_t* mask, uint32_t w, uint32_t h);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_MASK_CLEANING_H_
