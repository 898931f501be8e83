// The size of the image a generating call writes, from the documented rules
// (the library has no query for it): the full size for outMode 0; for
// outMode 1 the working size, or in speed mode from 1080 lines on the
// 1080-line size.
#ifndef DMFOQ_TOOLS_REFOCUS_OUTPUT_SIZE_H_
#define DMFOQ_TOOLS_REFOCUS_OUTPUT_SIZE_H_

namespace refocus {

struct Size {
  int width = 0, height = 0;
};

// Working size the library picks for a full-size input.
Size WorkingSize(int fullWidth, int fullHeight, bool speed);

// Size of the planar output of dmFoq_ReFocusGenYCC444Sep.
Size OutputSize(int fullWidth, int fullHeight, bool workingSizeOutput, bool speed);

}  // namespace refocus

#endif
