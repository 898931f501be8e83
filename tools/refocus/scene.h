// The built-in synthetic capture: a textured near subject in front of a far
// background with small point lights, a depth step between them and a few
// invalid disparities, generated in code.
#ifndef DMFOQ_TOOLS_REFOCUS_SCENE_H_
#define DMFOQ_TOOLS_REFOCUS_SCENE_H_

#include <cstdint>
#include <vector>

namespace refocus {

struct SyntheticScene {
  int width = 0, height = 0;        // image
  int mapWidth = 0, mapHeight = 0;  // disparity map
  std::vector<uint8_t> ycc444;      // planar Y, Cb, Cr
  std::vector<uint16_t> disparity;  // 1/8-pixel units, 1023 invalid
  // A point on the near subject and one on the background, in image pixels.
  int nearX = 0, nearY = 0, farX = 0, farY = 0;
  // Disparities of the two planes.
  uint16_t nearDisparity = 0, farDisparity = 0;
  // Whether image pixel (x, y) belongs to the near subject.
  bool IsNear(int x, int y) const;
};

SyntheticScene MakeSyntheticScene(int width, int height, int mapWidth, int mapHeight);

}  // namespace refocus

#endif
