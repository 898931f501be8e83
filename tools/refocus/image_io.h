// Reading and writing the files the refocus tool handles: JPEG and PNG
// images, 16-bit PNG disparity maps and raw buffers. Every reader reports a
// readable message instead of failing hard.
#ifndef DMFOQ_TOOLS_REFOCUS_IMAGE_IO_H_
#define DMFOQ_TOOLS_REFOCUS_IMAGE_IO_H_

#include <cstdint>
#include <string>
#include <vector>

namespace refocus {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel
};

struct Map16 {
  int width = 0, height = 0;
  std::vector<uint16_t> values;
};

// Lower-case extension of a path without the dot ("" when none).
std::string Extension(const std::string& path);

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error);
bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size, std::string* error);

// JPEG or PNG (by content) into 8-bit RGB; grey and palette images are expanded.
bool ReadRgbImage(const std::string& path, RgbImage* out, std::string* error);
bool WriteJpeg(const std::string& path, const RgbImage& image, int quality, std::string* error);
bool WritePng(const std::string& path, const RgbImage& image, std::string* error);

// A single-channel 16-bit PNG.
bool ReadPngMap16(const std::string& path, Map16* out, std::string* error);
bool WritePngMap16(const std::string& path, const Map16& map, std::string* error);

// Raw little-endian u16 of exactly width x height values.
bool ReadRawMap16(const std::string& path, int width, int height, Map16* out, std::string* error);

}  // namespace refocus

#endif
