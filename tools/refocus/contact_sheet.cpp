#include "contact_sheet.h"

#include <algorithm>

namespace refocus {
namespace {

// Area-average shrink (or nearest-sample growth) of an RGB image.
RgbImage Resize(const RgbImage& src, int w, int h) {
  RgbImage out;
  out.width = w;
  out.height = h;
  out.rgb.assign(static_cast<size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<int64_t>(y) * src.height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * src.height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<int64_t>(x) * src.width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * src.width / w));
      for (int c = 0; c < 3; ++c) {
        uint64_t sum = 0;
        for (int yy = y0; yy < y1; ++yy)
          for (int xx = x0; xx < x1; ++xx)
            sum += src.rgb[(static_cast<size_t>(yy) * src.width + xx) * 3 + c];
        const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
        out.rgb[(static_cast<size_t>(y) * w + x) * 3 + c] =
            static_cast<uint8_t>((sum + count / 2) / count);
      }
    }
  }
  return out;
}

}  // namespace

ThumbSize ThumbnailSize(const RgbImage& im, int thumbSize) {
  const int64_t w = std::max(1, im.width), h = std::max(1, im.height);
  ThumbSize s;
  if (w >= h) {
    s.width = thumbSize;
    s.height = static_cast<int>(std::max<int64_t>(1, thumbSize * h / w));
  } else {
    s.height = thumbSize;
    s.width = static_cast<int>(std::max<int64_t>(1, thumbSize * w / h));
  }
  return s;
}

RgbImage MakeContactSheet(const std::vector<const RgbImage*>& images, int thumbSize, int columns) {
  const int gap = 8;
  int cellHeight = 1;
  for (const RgbImage* im : images) cellHeight = std::max(cellHeight, ThumbnailSize(*im, thumbSize).height);
  const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
  RgbImage sheet;
  sheet.width = columns * thumbSize + (columns + 1) * gap;
  sheet.height = rows * cellHeight + (rows + 1) * gap;
  sheet.rgb.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 96);
  for (size_t k = 0; k < images.size(); ++k) {
    const ThumbSize ts = ThumbnailSize(*images[k], thumbSize);
    const RgbImage thumb = Resize(*images[k], ts.width, ts.height);
    const int ox = gap + static_cast<int>(k % columns) * (thumbSize + gap);
    const int oy = gap + static_cast<int>(k / columns) * (cellHeight + gap);
    for (int y = 0; y < thumb.height; ++y)
      std::copy_n(&thumb.rgb[static_cast<size_t>(y) * thumb.width * 3], thumb.width * 3,
                  &sheet.rgb[(static_cast<size_t>(oy + y) * sheet.width + ox) * 3]);
  }
  return sheet;
}

RgbImage VisualiseDisparity(const Map16& map) {
  RgbImage out;
  out.width = map.width;
  out.height = map.height;
  out.rgb.resize(map.values.size() * 3);
  uint16_t top = 1;
  for (uint16_t v : map.values)
    if (v < 1023) top = std::max(top, v);
  for (size_t i = 0; i < map.values.size(); ++i) {
    const uint16_t v = map.values[i];
    uint8_t* px = &out.rgb[3 * i];
    if (v >= 1023) {
      px[0] = 200, px[1] = 0, px[2] = 0;
    } else {
      const uint8_t g = static_cast<uint8_t>(40 + 215u * v / top);
      px[0] = px[1] = px[2] = g;
    }
  }
  return out;
}

}  // namespace refocus
