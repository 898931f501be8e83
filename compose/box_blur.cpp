#include "compose/box_blur.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

namespace dmfoq {

uint32_t BoxDivTableA[kBoxDivTableSize];
uint32_t BoxDivTableB[kBoxDivTableSize];

void BuildBoxDivisionTables(int32_t n) {
  const int32_t q = n / 3;
  // Widths below 1 (n < 3) have no mean; they are not used.
  const uint32_t a = static_cast<uint32_t>(std::max(2 * q - 1, 1));
  const uint32_t b = static_cast<uint32_t>(std::max(2 * q + 1, 1));
  for (uint32_t i = 0; i < kBoxDivTableSize; ++i) {
    BoxDivTableA[i] = i / a;
    BoxDivTableB[i] = i / b;
  }
}

void ThreeBoxWidths(int32_t n, int32_t widths[3]) {
  const double sigma = static_cast<double>(n / 3);
  const double ideal = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  int32_t wl = static_cast<int32_t>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int32_t wu = wl + 2;
  const double dwl = wl;
  const int32_t m = static_cast<int32_t>((12.0 * sigma * sigma - 3.0 * dwl * dwl - 12.0 * dwl - 9.0) /
                                             (-4.0 * dwl - 4.0) +
                                         0.5);
  for (int32_t i = 0; i < 3; ++i) widths[i] = i < m ? wl : wu;
}

namespace {

// Clamped-index box sum of one line, for lines shorter than 2r + 1.
void BoxLineClamped(const uint8_t* src, size_t stride, uint8_t* dst, int32_t len, int32_t r,
                    const uint32_t* divTable) {
  for (int32_t i = 0; i < len; ++i) {
    uint32_t s = 0;
    for (int32_t j = -r; j <= r; ++j)
      s += src[static_cast<size_t>(std::clamp(i + j, 0, len - 1)) * stride];
    dst[static_cast<size_t>(i) * stride] = static_cast<uint8_t>(divTable[s]);
  }
}

}  // namespace

// The window sums are those of the running-sum recurrence (a window sum of
// clamped indices), computed so that the loops vectorise: the r positions at
// each end with their clamped indices, the interior as 2r + 1 shifted adds of
// the row over 16-bit sums (at most 255 x 15), then one table lookup each.
void BoxBlurRowsLut(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r,
                    const uint32_t* divTable) {
  if (w <= 0 || h <= 0) return;
  if (w < 2 * r + 1) {
    for (int32_t y = 0; y < h; ++y)
      BoxLineClamped(src + static_cast<size_t>(y) * w, 1, dst + static_cast<size_t>(y) * w, w, r,
                     divTable);
    return;
  }
  const size_t inner = static_cast<size_t>(w - 2 * r);  // positions r .. w-r-1
  std::vector<uint16_t> sums(inner);
  uint16_t* __restrict s = sums.data();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* __restrict v = src + static_cast<size_t>(y) * w;
    uint8_t* __restrict o = dst + static_cast<size_t>(y) * w;
    for (int32_t i = 0; i < r; ++i) {
      uint32_t a = 0, b = 0;
      for (int32_t j = -r; j <= r; ++j) {
        a += v[std::max(i + j, 0)];
        b += v[std::min(w - 1 - i + j, w - 1)];
      }
      o[i] = static_cast<uint8_t>(divTable[a]);
      o[w - 1 - i] = static_cast<uint8_t>(divTable[b]);
    }
    for (size_t x = 0; x < inner; ++x) s[x] = v[x];
    for (int32_t j = 1; j <= 2 * r; ++j)
      for (size_t x = 0; x < inner; ++x) s[x] = static_cast<uint16_t>(s[x] + v[x + j]);
    for (size_t x = 0; x < inner; ++x) o[r + x] = static_cast<uint8_t>(divTable[s[x]]);
  }
}

// The accumulators are updated over the whole row first (a loop that
// vectorises) and then turned into means, instead of one column at a time.
void BoxBlurColumnsLut(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r,
                       const uint32_t* divTable) {
  if (w <= 0 || h <= 0) return;
  const size_t sw = static_cast<size_t>(w);
  if (h < 2 * r + 1) {
    for (int32_t x = 0; x < w; ++x) BoxLineClamped(src + x, sw, dst + x, h, r, divTable);
    return;
  }
  std::vector<uint32_t> acc(sw);
  uint32_t* __restrict a = acc.data();
  const uint8_t* first = src;
  const uint8_t* last = src + static_cast<size_t>(h - 1) * sw;
  for (size_t x = 0; x < sw; ++x) a[x] = static_cast<uint32_t>(r + 1) * first[x];
  for (int32_t i = 0; i < r; ++i) {
    const uint8_t* __restrict row = src + static_cast<size_t>(i) * sw;
    for (size_t x = 0; x < sw; ++x) a[x] += row[x];
  }
  for (int32_t i = 0; i < h; ++i) {
    const uint8_t* __restrict in = i + r < h ? src + static_cast<size_t>(i + r) * sw : last;
    const uint8_t* __restrict outRow = i - r - 1 >= 0 ? src + static_cast<size_t>(i - r - 1) * sw : first;
    uint8_t* __restrict o = dst + static_cast<size_t>(i) * sw;
    for (size_t x = 0; x < sw; ++x) a[x] += static_cast<uint32_t>(in[x]) - outRow[x];
    for (size_t x = 0; x < sw; ++x) o[x] = static_cast<uint8_t>(divTable[a[x]]);
  }
}

void GaussianBlurThreeBoxLut(uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t n) {
  if (w <= 0 || h <= 0) return;
  int32_t widths[3];
  ThreeBoxWidths(n, widths);
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
  const uint32_t* tables[3] = {BoxDivTableA, BoxDivTableA, BoxDivTableB};
  for (int pass = 0; pass < 3; ++pass) {
    const int32_t r = std::max((widths[pass] - 1) / 2, 0);
    assert(255 * (2 * r + 1) < kBoxDivTableSize);
    BoxBlurRowsLut(src, dst, w, h, r, tables[pass]);
    if (pass < 2) {
      BoxBlurColumnsLut(dst, src, w, h, r, tables[pass]);
    } else {
      // The last vertical pass ends in dst; src keeps the rows pass.
      std::memcpy(src, dst, bytes);
      BoxBlurColumnsLut(src, dst, w, h, r, tables[pass]);
    }
  }
}

void BoxBlurPlaneClipped(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r) {
  if (w <= 0 || h <= 0) return;
  if (r < 0) r = 0;
  const size_t sw = static_cast<size_t>(w);
  // Column sums over the rows of the window inside the image; 32 bits so that
  // any radius is safe.
  std::vector<uint32_t> col(sw, 0);
  for (int32_t yy = 0; yy <= std::min(r, h - 1); ++yy)
    for (size_t x = 0; x < sw; ++x) col[x] += src[static_cast<size_t>(yy) * sw + x];
  for (int32_t y = 0; y < h; ++y) {
    if (y > 0) {
      const int32_t add = y + r, sub = y - r - 1;
      if (add < h)
        for (size_t x = 0; x < sw; ++x) col[x] += src[static_cast<size_t>(add) * sw + x];
      if (sub >= 0)
        for (size_t x = 0; x < sw; ++x) col[x] -= src[static_cast<size_t>(sub) * sw + x];
    }
    const uint32_t rows = static_cast<uint32_t>(std::min(y + r, h - 1) - std::max(y - r, 0) + 1);
    uint32_t s = 0;
    for (int32_t xx = 0; xx <= std::min(r, w - 1); ++xx) s += col[xx];
    for (int32_t x = 0; x < w; ++x) {
      if (x > 0) {
        if (x + r < w) s += col[x + r];
        if (x - r - 1 >= 0) s -= col[x - r - 1];
      }
      const uint32_t cols = static_cast<uint32_t>(std::min(x + r, w - 1) - std::max(x - r, 0) + 1);
      dst[static_cast<size_t>(y) * sw + x] = static_cast<uint8_t>(s / (rows * cols));
    }
  }
}

void BoxBlurPlaneDirect(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h, int32_t r) {
  if (w <= 0 || h <= 0) return;
  if (r < 0) r = 0;
  const size_t sw = static_cast<size_t>(w);
  const uint32_t d = static_cast<uint32_t>(2 * r + 1);
  std::memcpy(dst, src, sw * h);
  std::vector<uint8_t> line(std::max(w, h));
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = dst + static_cast<size_t>(y) * sw;
    std::memcpy(line.data(), row, sw);
    for (int32_t x = 0; x < w; ++x) {
      uint32_t s = 0;
      for (int32_t j = -r; j <= r; ++j) s += line[std::clamp(x + j, 0, w - 1)];
      row[x] = static_cast<uint8_t>(s / d);
    }
  }
  for (int32_t x = 0; x < w; ++x) {
    for (int32_t y = 0; y < h; ++y) line[y] = dst[static_cast<size_t>(y) * sw + x];
    for (int32_t y = 0; y < h; ++y) {
      uint32_t s = 0;
      for (int32_t j = -r; j <= r; ++j) s += line[std::clamp(y + j, 0, h - 1)];
      dst[static_cast<size_t>(y) * sw + x] = static_cast<uint8_t>(s / d);
    }
  }
}

void GaussianBlurThreeBoxDirect(uint8_t* a, uint8_t* b, int32_t w, int32_t h, int32_t n) {
  int32_t widths[3];
  ThreeBoxWidths(n, widths);
  BoxBlurPlaneClipped(a, b, w, h, (widths[0] - 1) / 2);
  BoxBlurPlaneClipped(b, a, w, h, (widths[1] - 1) / 2);
  BoxBlurPlaneClipped(a, b, w, h, (widths[2] - 1) / 2);
}

}  // namespace dmfoq
