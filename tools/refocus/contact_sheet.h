// One PNG that shows several images side by side as thumbnails.
#ifndef DMFOQ_TOOLS_REFOCUS_CONTACT_SHEET_H_
#define DMFOQ_TOOLS_REFOCUS_CONTACT_SHEET_H_

#include <vector>

#include "image_io.h"

namespace refocus {

// Thumbnails of thumbWidth pixels (height by aspect), `columns` a row, with
// a grey gap between them. Shrinks by area averaging.
RgbImage MakeContactSheet(const std::vector<const RgbImage*>& images, int thumbWidth, int columns);

// A disparity map as an RGB picture: near bright, far dark, invalid red.
RgbImage VisualiseDisparity(const Map16& map);

}  // namespace refocus

#endif
