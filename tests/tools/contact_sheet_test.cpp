// The contact sheet fits every thumbnail in a square, whatever the aspect of
// the image: a tall capture once asked for a sheet of gigabytes.
#include <vector>

#include <gtest/gtest.h>

#include "contact_sheet.h"

using namespace refocus;

namespace {

RgbImage Flat(int w, int h, uint8_t v) {
  RgbImage im;
  im.width = w;
  im.height = h;
  im.rgb.assign(static_cast<size_t>(w) * h * 3, v);
  return im;
}

TEST(ContactSheet, ThumbnailsFitTheirSquare) {
  struct Case {
    int w, h, wantW, wantH;
  };
  const Case cases[] = {
      {4000, 3000, 640, 480}, {3000, 4000, 480, 640}, {640, 640, 640, 640},
      {13, 52338, 1, 640},    {1, 65535, 1, 640},     {65535, 1, 640, 1},
      {100, 50, 640, 320},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
    const ThumbSize t = ThumbnailSize(Flat(c.w, c.h, 0), 640);
    EXPECT_EQ(t.width, c.wantW);
    EXPECT_EQ(t.height, c.wantH);
  }
}

TEST(ContactSheet, TallImageGivesASheetOfThumbnailSize) {
  const RgbImage tall = Flat(2, 40000, 200), wide = Flat(300, 200, 50);
  const RgbImage sheet = MakeContactSheet({&tall, &wide}, 64, 2);
  EXPECT_EQ(sheet.width, 2 * 64 + 3 * 8);
  EXPECT_EQ(sheet.height, 64 + 2 * 8);
  // The tall thumbnail keeps its colour; the wide one starts after its cell.
  EXPECT_EQ(sheet.rgb[(static_cast<size_t>(8) * sheet.width + 8) * 3], 200);
  EXPECT_EQ(sheet.rgb[(static_cast<size_t>(8) * sheet.width + 8 + 64 + 8) * 3], 50);
}

}  // namespace
