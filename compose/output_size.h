// Output sizes of the generating entries, from the session's sizes.
#ifndef DMFOQ_COMPOSE_OUTPUT_SIZE_H_
#define DMFOQ_COMPOSE_OUTPUT_SIZE_H_

#include <cstddef>
#include <cstdint>

namespace dmfoq {

// How a generating call delivers its image.
struct OutputForm {
  bool fullSize = false;   // enlarged to the input size, the sharp input composited over it
  bool lineRoute = false;  // outMode 1, speed mode above 720 lines: composited at the output size
  uint32_t width = 0, height = 0;
};

// outMode other than 1: the full size, enlarged from the working size, or
// the composed image itself when the input is its own working size.
// outMode 1: the working size; in speed mode above 720 lines composited over
// the input resized to the output size, which from 1080 lines on is the
// 1080-line size (1440 x 1080 for an exactly 4:3 image, else 1920 x 1080).
// The working size is the capture's; speed mode is read at the call.
OutputForm DecideOutputForm(uint32_t outMode);

// The NV21 image size whose room the caller of dmFoq_ReFocusGen provides:
// the full size, except for outMode 1 with at least 1080 lines, the
// 1080-line size.
void Nv21BufferSize(int32_t outMode, uint32_t* w, uint32_t* h);

// Bytes of an NV21 image of w x h: luma and ceil(w/2) x ceil(h/2) pairs.
size_t Nv21Bytes(uint32_t w, uint32_t h);

// Whether the NV21 form of the image of outMode fits that room. It does not
// only outside speed mode for an image of its own working size with 1080
// lines or more and an odd side.
bool Nv21ImageFitsRoom(int32_t outMode);

}  // namespace dmfoq

#endif  // DMFOQ_COMPOSE_OUTPUT_SIZE_H_
