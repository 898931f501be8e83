#include "scene.h"

#include <algorithm>
#include <cmath>

namespace refocus {
namespace {

// The near subject is an upright rounded box in the left half.
struct Box {
  double x0, y0, x1, y1;  // fractions of the image size
};
constexpr Box kSubject = {0.18, 0.22, 0.52, 0.86};

bool InSubject(double fx, double fy) {
  return fx >= kSubject.x0 && fx < kSubject.x1 && fy >= kSubject.y0 && fy < kSubject.y1;
}

// Small deterministic hash noise in 0..255.
uint32_t Noise(uint32_t x, uint32_t y) {
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return (h ^ (h >> 16)) & 0xFFu;
}

}  // namespace

bool SyntheticScene::IsNear(int x, int y) const {
  return InSubject((x + 0.5) / width, (y + 0.5) / height);
}

SyntheticScene MakeSyntheticScene(int width, int height, int mapWidth, int mapHeight) {
  SyntheticScene s;
  s.width = width;
  s.height = height;
  s.mapWidth = mapWidth;
  s.mapHeight = mapHeight;
  s.nearDisparity = 128;  // integer disparity 16: about 22 cm with the default calibration
  s.farDisparity = 16;    // integer disparity 2: about 1.8 m
  const size_t n = static_cast<size_t>(width) * height;
  s.ycc444.assign(3 * n, 0);
  uint8_t* Y = s.ycc444.data();
  uint8_t* Cb = Y + n;
  uint8_t* Cr = Cb + n;
  const double unit = height / 100.0;  // texture scale follows the image size
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const double fx = (x + 0.5) / width, fy = (y + 0.5) / height;
      if (InSubject(fx, fy)) {
        // Checkerboard with noise: plenty of detail that a blur removes.
        const int cell = static_cast<int>(x / (2.5 * unit)) + static_cast<int>(y / (2.5 * unit));
        const int base = (cell & 1) ? 200 : 70;
        Y[i] = static_cast<uint8_t>(std::clamp(base + static_cast<int>(Noise(x, y) % 31) - 15, 0, 255));
        Cb[i] = 110;
        Cr[i] = 170;
      } else {
        // Dim background: a soft gradient with stripes.
        const double stripes = 0.5 + 0.5 * std::sin(x / (1.7 * unit)) * std::cos(y / (3.1 * unit));
        Y[i] = static_cast<uint8_t>(40 + 30 * fy + 25 * stripes);
        Cb[i] = static_cast<uint8_t>(140 + 10 * fx);
        Cr[i] = 120;
      }
    }
  }
  // Point lights on the background: small bright discs.
  const double radius = 0.6 * unit;
  for (int k = 0; k < 24; ++k) {
    const double cx = (0.58 + 0.38 * Noise(k, 1) / 255.0) * width;
    const double cy = (0.08 + 0.84 * Noise(k, 2) / 255.0) * height;
    for (int y = static_cast<int>(cy - radius); y <= static_cast<int>(cy + radius); ++y)
      for (int x = static_cast<int>(cx - radius); x <= static_cast<int>(cx + radius); ++x) {
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
        const size_t i = static_cast<size_t>(y) * width + x;
        Y[i] = 250;
        Cb[i] = 118 + (k % 3) * 10;
        Cr[i] = 150 - (k % 4) * 8;
      }
  }
  s.disparity.assign(static_cast<size_t>(mapWidth) * mapHeight, s.farDisparity);
  for (int y = 0; y < mapHeight; ++y)
    for (int x = 0; x < mapWidth; ++x) {
      const double fx = (x + 0.5) / mapWidth, fy = (y + 0.5) / mapHeight;
      uint16_t& d = s.disparity[static_cast<size_t>(y) * mapWidth + x];
      if (InSubject(fx, fy)) d = s.nearDisparity;
      if (Noise(x * 7 + 3, y * 5 + 1) == 0) d = 1023;  // a few holes, filled by preprocessing
    }
  s.nearX = static_cast<int>(0.35 * width);
  s.nearY = static_cast<int>(0.55 * height);
  s.farX = static_cast<int>(0.75 * width);
  s.farY = static_cast<int>(0.30 * height);
  return s;
}

}  // namespace refocus
