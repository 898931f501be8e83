// Per-level luma weights and chroma gains of the point highlights.
//
// For a highlight pixel (mask != 0) of level L, with A = (2r + 1)^2 (r the
// level radius, 16 bits), P = highlight weight (signed 16 bits),
// g = CompressLinearLuma(yLin) and q = A / coverage (16 bits):
//   dark or middle scene: w = P q / 100 + 1             when g >= 100
//                         w = t q / 100 + 1, t = (10000 / g) P / 100 (i16,
//                         10000 / 0 taken as 10000)      when g <= 99
//                         luma weight = chroma gain = w
//   bright scene:         w = P' q / 100 + 1, P' = (20000 / g) P / 100 (i16)
//                                                        when g >= 201
//                         w = P q / 100 + 1              when g <= 200
//                         luma weight = w, chroma gain = 1
// Every other pixel has weight 1 and gain 1. Divisions truncate toward zero.
// Dimmer highlights of dark scenes get larger weights; highlights in clusters
// share their boost (q falls as the coverage grows).
#ifndef DMFOQ_RENDER_HIGHLIGHT_WEIGHTS_H_
#define DMFOQ_RENDER_HIGHLIGHT_WEIGHTS_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// count pixels; coverage is the level's HighlightCoverage plane.
void ComputeHighlightWeights(int32_t level, const uint16_t* yLin, const uint8_t* mask,
                             const uint16_t* coverage, uint16_t highlightWeight,
                             uint16_t sceneClass, size_t count, uint16_t* lumaWeight,
                             uint16_t* chromaGain);

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_HIGHLIGHT_WEIGHTS_H_
