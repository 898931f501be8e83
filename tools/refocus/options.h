// Command-line options of dmfoq-refocus.
#ifndef DMFOQ_TOOLS_REFOCUS_OPTIONS_H_
#define DMFOQ_TOOLS_REFOCUS_OPTIONS_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calib_v1.h"

namespace refocus {

struct Point {
  int x = 0, y = 0;
};

struct Options {
  bool help = false;
  std::string image, imageFormat, map, calib, key, out, outDir = "dmfoq-out";
  int width = 0, height = 0, mapWidth = 0, mapHeight = 0;
  int sceneWidth = 4000, sceneHeight = 3000, sceneMapWidth = 480, sceneMapHeight = 360;
  CameraValues camera;
  std::optional<std::array<float, 3>> exposure;  // f-number, time, iso
  std::optional<float> fNumber;
  std::optional<uint32_t> pattern;
  bool speed = false;
  bool nv21 = false;
  std::optional<std::array<int16_t, 4>> thresholds;
  std::optional<std::array<uint8_t, 6>> highlights;
  std::vector<Point> focus;
  uint32_t strength = 200;
  bool workingSizeOutput = false;
};

// Parses argv; on failure returns false with a message that names the argument.
bool ParseOptions(int argc, char** argv, Options* out, std::string* error);

const char* UsageText();

}  // namespace refocus

#endif
