// One PNG that shows several images side by side as thumbnails.
#ifndef DMFOQ_TOOLS_REFOCUS_CONTACT_SHEET_H_
#define DMFOQ_TOOLS_REFOCUS_CONTACT_SHEET_H_

#include <vector>

#include "image_io.h"

namespace refocus {

struct ThumbSize {
  int width = 1, height = 1;
};

// The thumbnail of an image within a square of thumbSize pixels, aspect
// kept: a very tall image gets a narrow thumbnail, not a sheet millions of
// pixels high.
ThumbSize ThumbnailSize(const RgbImage& im, int thumbSize);

// Thumbnails within squares of thumbSize pixels, `columns` a row, with a
// grey gap between them. Shrinks by area averaging.
RgbImage MakeContactSheet(const std::vector<const RgbImage*>& images, int thumbSize, int columns);

// A disparity map as an RGB picture: near bright, far dark, invalid red.
RgbImage VisualiseDisparity(const Map16& map);

}  // namespace refocus

#endif
