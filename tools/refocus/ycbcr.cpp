// JFIF full range:
//   Y  =  0.299 R + 0.587 G + 0.114 B
//   Cb = -0.168736 R - 0.331264 G + 0.5 B + 128
//   Cr =  0.5 R - 0.418688 G - 0.081312 B + 128
//   R = Y + 1.402 (Cr - 128), G = Y - 0.344136 (Cb - 128) - 0.714136 (Cr - 128),
//   B = Y + 1.772 (Cb - 128); all rounded to nearest and clamped to 0..255.
#include "ycbcr.h"

#include <algorithm>
#include <cmath>

namespace refocus {
namespace {

// Rounding comes before clamping, and the clamp is needed even for valid input: pure blue gives Cb
// = 127.5 + 128 = 255.5, which rounds to 256 and would wrap to 0 in a byte.
uint8_t Clamp8(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Reads interleaved RGB triples and writes three full planes of n bytes each, in the order Y, Cb,
// Cr.
std::vector<uint8_t> RgbToYcc444(const std::vector<uint8_t>& rgb, int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> out(3 * n);
  for (size_t i = 0; i < n; ++i) {
    const double r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    out[i] = Clamp8(0.299 * r + 0.587 * g + 0.114 * b);
    out[n + i] = Clamp8(-0.168736 * r - 0.331264 * g + 0.5 * b + 128.0);
    out[2 * n + i] = Clamp8(0.5 * r - 0.418688 * g - 0.081312 * b + 128.0);
  }
  return out;
}

std::vector<uint8_t> Ycc444ToRgb(const uint8_t* ycc, int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  std::vector<uint8_t> out(3 * n);
  for (size_t i = 0; i < n; ++i) {
    // Chroma is centred on zero first, so grey pixels get equal R, G and B.
    const double y = ycc[i], cb = ycc[n + i] - 128.0, cr = ycc[2 * n + i] - 128.0;
    out[3 * i] = Clamp8(y + 1.402 * cr);
    out[3 * i + 1] = Clamp8(y - 0.344136 * cb - 0.714136 * cr);
    out[3 * i + 2] = Clamp8(y + 1.772 * cb);
  }
  return out;
}

size_t Nv21Size(int w, int h) {
  // Chroma dimensions round up for odd sides: 5x3 needs 15 + 2 * 3 * 2 = 27 bytes.
  return static_cast<size_t>(w) * h + 2 * static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
}

std::vector<uint8_t> Nv21ToYcc444(const uint8_t* nv21, int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  const size_t pairRow = 2 * static_cast<size_t>((w + 1) / 2);
  std::vector<uint8_t> out(3 * n);
  std::copy(nv21, nv21 + n, out.begin());
  const uint8_t* vu = nv21 + n;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Integer division gives the four pixels of a 2x2 block the same pair, so chroma is
      // repeated, not interpolated.
      const uint8_t* pair = vu + (y / 2) * pairRow + 2 * (x / 2);
      out[n + static_cast<size_t>(y) * w + x] = pair[1];      // U = Cb
      out[2 * n + static_cast<size_t>(y) * w + x] = pair[0];  // V = Cr
    }
  return out;
}

std::vector<uint8_t> Ycc444ToNv21(const uint8_t* ycc, int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  const size_t pairRow = 2 * static_cast<size_t>((w + 1) / 2);
  std::vector<uint8_t> out(Nv21Size(w, h));
  std::copy(ycc, ycc + n, out.begin());
  uint8_t* vu = out.data() + n;
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      // x is even here, so it already equals the byte offset of its pair. Chroma comes from the
      // block's top-left pixel alone, without averaging.
      uint8_t* pair = vu + (y / 2) * pairRow + x;
      pair[0] = ycc[2 * n + static_cast<size_t>(y) * w + x];
      pair[1] = ycc[n + static_cast<size_t>(y) * w + x];
    }
  return out;
}

}  // namespace refocus
