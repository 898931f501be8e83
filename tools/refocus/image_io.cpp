#include "image_io.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace refocus {
namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct TjCloser {
  void operator()(void* h) const {
    if (h) tjDestroy(h);
  }
};

bool HasPngSignature(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

bool HasJpegSignature(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// Reads a PNG held in memory with libpng's classic interface, so that
// 16-bit samples arrive unchanged (no gamma conversion).
struct PngSource {
  const std::vector<uint8_t>* bytes;
  size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (src->offset + length > src->bytes->size()) png_error(png, "file is truncated");
  std::memcpy(out, src->bytes->data() + src->offset, length);
  src->offset += length;
}

struct PngDecoded {
  int width = 0, height = 0, channels = 0, bitDepth = 0;
  std::vector<uint8_t> rows;  // tightly packed, 16-bit samples in host order
};

// Keeps the last libpng message so failures can be reported.
void PngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = message;
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

bool DecodePng(const std::vector<uint8_t>& bytes, bool expandTo8BitRgb, PngDecoded* out,
               std::string* error) {
  std::string message;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
  if (!png) return *error = "cannot start the PNG decoder", false;
  png_infop info = png_create_info_struct(png);
  PngSource src{&bytes, 0};
  // Declared before setjmp so that a longjmp leaves nothing to unwind here.
  std::vector<png_bytep> rowPointers;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = "not a readable PNG: " + message;
    return false;
  }
  png_set_read_fn(png, &src, ReadFromMemory);
  png_set_user_limits(png, 65535, 65535);
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  if (expandTo8BitRgb) {
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
      png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_strip_alpha(png);
  } else {
    png_set_swap(png);  // 16-bit samples to little-endian host order
  }
  png_read_update_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  out->channels = png_get_channels(png, info);
  out->bitDepth = png_get_bit_depth(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  out->rows.resize(rowBytes * static_cast<size_t>(out->height));
  rowPointers.resize(static_cast<size_t>(out->height));
  for (int y = 0; y < out->height; ++y) rowPointers[y] = out->rows.data() + rowBytes * y;
  png_read_image(png, rowPointers.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool EncodePng(const std::string& path, int width, int height, int colorType, int bitDepth,
               const uint8_t* data, size_t rowBytes, std::string* error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return *error = "cannot create " + path, false;
  std::string message;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, PngError, PngWarning);
  if (!png) return *error = "cannot start the PNG encoder", false;
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "cannot write " + path + ": " + message;
    return false;
  }
  png_init_io(png, f.get());
  png_set_compression_level(png, 1);  // these files are big: favour speed
  png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  if (bitDepth == 16) png_set_swap(png);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(data + rowBytes * static_cast<size_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string Extension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* out, std::string* error) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return *error = "cannot open " + path, false;
  out->clear();
  uint8_t buf[1 << 16];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f.get())) > 0) out->insert(out->end(), buf, buf + got);
  if (std::ferror(f.get())) return *error = "cannot read " + path, false;
  return true;
}

bool WriteFileBytes(const std::string& path, const uint8_t* data, size_t size, std::string* error) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return *error = "cannot create " + path, false;
  if (std::fwrite(data, 1, size, f.get()) != size) return *error = "cannot write " + path, false;
  return true;
}

bool ReadRgbImage(const std::string& path, RgbImage* out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  if (HasPngSignature(bytes)) {
    PngDecoded png;
    if (!DecodePng(bytes, true, &png, error)) return *error = path + ": " + *error, false;
    out->width = png.width;
    out->height = png.height;
    out->rgb = std::move(png.rows);
    return true;
  }
  if (HasJpegSignature(bytes)) {
    std::unique_ptr<void, TjCloser> tj(tjInitDecompress());
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (!tj || tjDecompressHeader3(tj.get(), bytes.data(), bytes.size(), &w, &h, &subsamp,
                                   &colorspace) != 0 || w <= 0 || h <= 0)
      return *error = path + ": not a readable JPEG", false;
    out->width = w;
    out->height = h;
    out->rgb.assign(static_cast<size_t>(w) * h * 3, 0);
    if (tjDecompress2(tj.get(), bytes.data(), bytes.size(), out->rgb.data(), w, 0, h, TJPF_RGB,
                      TJFLAG_ACCURATEDCT) != 0)
      return *error = path + ": JPEG decoding failed: " + tjGetErrorStr2(tj.get()), false;
    return true;
  }
  *error = path + ": neither a JPEG nor a PNG file";
  return false;
}

bool WriteJpeg(const std::string& path, const RgbImage& image, int quality, std::string* error) {
  std::unique_ptr<void, TjCloser> tj(tjInitCompress());
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  if (!tj || tjCompress2(tj.get(), image.rgb.data(), image.width, 0, image.height, TJPF_RGB, &jpeg,
                         &size, TJSAMP_444, quality, TJFLAG_ACCURATEDCT) != 0) {
    if (jpeg) tjFree(jpeg);
    return *error = "cannot encode " + path, false;
  }
  const bool ok = WriteFileBytes(path, jpeg, size, error);
  tjFree(jpeg);
  return ok;
}

bool WritePng(const std::string& path, const RgbImage& image, std::string* error) {
  return EncodePng(path, image.width, image.height, PNG_COLOR_TYPE_RGB, 8, image.rgb.data(),
                   static_cast<size_t>(image.width) * 3, error);
}

bool ReadPngMap16(const std::string& path, Map16* out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  if (!HasPngSignature(bytes)) return *error = path + ": not a PNG file", false;
  PngDecoded png;
  if (!DecodePng(bytes, false, &png, error)) return *error = path + ": " + *error, false;
  if (png.channels != 1 || png.bitDepth != 16)
    return *error = path + ": a disparity map must be a single-channel 16-bit PNG (this one has " +
                    std::to_string(png.channels) + " channel(s) of " +
                    std::to_string(png.bitDepth) + " bits)",
           false;
  out->width = png.width;
  out->height = png.height;
  out->values.resize(static_cast<size_t>(png.width) * png.height);
  std::memcpy(out->values.data(), png.rows.data(), out->values.size() * 2);
  return true;
}

bool WritePngMap16(const std::string& path, const Map16& map, std::string* error) {
  return EncodePng(path, map.width, map.height, PNG_COLOR_TYPE_GRAY, 16,
                   reinterpret_cast<const uint8_t*>(map.values.data()),
                   static_cast<size_t>(map.width) * 2, error);
}

bool ReadRawMap16(const std::string& path, int width, int height, Map16* out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(path, &bytes, error)) return false;
  const size_t want = static_cast<size_t>(width) * height * 2;
  if (bytes.size() != want)
    return *error = path + ": raw map is " + std::to_string(bytes.size()) + " bytes, but " +
                    std::to_string(width) + "x" + std::to_string(height) + " needs " +
                    std::to_string(want),
           false;
  out->width = width;
  out->height = height;
  out->values.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < out->values.size(); ++i)
    out->values[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return true;
}

}  // namespace refocus
