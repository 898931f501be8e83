// Small synthetic captures and a plain calibration record for tests that
// drive the library through its public header.
#ifndef DMFOQ_TESTS_COMMON_SYNTHETIC_CAPTURE_H_
#define DMFOQ_TESTS_COMMON_SYNTHETIC_CAPTURE_H_

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace testcapture {

// A plain 464-byte version 1 record: camera A at the origin, camera B
// `baseline` along x, identity intrinsics, and the three camera values.
inline std::vector<uint8_t> PlainRecordV1(float baseline = 1.0f, float focal = 3.5f,
                                          float pitch = 0.00112f, uint16_t calibWidth = 4208) {
  std::vector<uint8_t> r(464, 0);
  auto put = [&](size_t offset, float v) { std::memcpy(&r[offset], &v, 4); };
  const float a[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const float b[12] = {1, 0, 0, -baseline, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) {
    put(36 + 4 * i, a[i]);
    put(268 + 4 * i, b[i]);
  }
  r[320] = static_cast<uint8_t>(calibWidth);
  r[321] = static_cast<uint8_t>(calibWidth >> 8);
  put(324, pitch);
  put(336, focal);
  put(340, 400.0f);
  return r;
}

struct Capture {
  int width = 0, height = 0, mapWidth = 0, mapHeight = 0;
  std::vector<uint8_t> ycc444;      // planar Y, Cb, Cr
  std::vector<uint16_t> disparity;  // two depth planes: near on the left third
};

// Random texture, a few bright point lights on the far part, and a map whose
// left third is near (disparity `nearValue`) and the rest far.
inline Capture MakeTwoPlaneCapture(int w, int h, int mapW, int mapH, uint32_t seed = 1,
                                   uint16_t nearValue = 96, uint16_t farValue = 24) {
  Capture c;
  c.width = w;
  c.height = h;
  c.mapWidth = mapW;
  c.mapHeight = mapH;
  std::mt19937 rng(seed);
  const size_t n = static_cast<size_t>(w) * h;
  c.ycc444.resize(3 * n);
  for (size_t i = 0; i < n; ++i) c.ycc444[i] = static_cast<uint8_t>(40 + rng() % 160);
  for (size_t i = n; i < 3 * n; ++i) c.ycc444[i] = static_cast<uint8_t>(100 + rng() % 56);
  for (int k = 0; k < 6; ++k) {
    const int x = w / 2 + static_cast<int>(rng() % static_cast<uint32_t>(w - w / 2));
    const int y = static_cast<int>(rng() % static_cast<uint32_t>(h));
    c.ycc444[static_cast<size_t>(y) * w + x] = 255;
  }
  c.disparity.assign(static_cast<size_t>(mapW) * mapH, farValue);
  for (int y = 0; y < mapH; ++y)
    for (int x = 0; x < mapW / 3; ++x) c.disparity[static_cast<size_t>(y) * mapW + x] = nearValue;
  return c;
}

// NV21 of a planar image: luma, then (V, U) of the top-left sample of each
// 2 x 2 block; ceil(w/2) x ceil(h/2) pairs.
inline std::vector<uint8_t> ToNv21(const std::vector<uint8_t>& ycc, int w, int h) {
  const size_t n = static_cast<size_t>(w) * h;
  const size_t pairRow = 2 * static_cast<size_t>((w + 1) / 2);
  std::vector<uint8_t> out(n + pairRow * ((h + 1) / 2));
  std::memcpy(out.data(), ycc.data(), n);
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      out[n + (y / 2) * pairRow + x] = ycc[2 * n + static_cast<size_t>(y) * w + x];
      out[n + (y / 2) * pairRow + x + 1] = ycc[n + static_cast<size_t>(y) * w + x];
    }
  return out;
}

}  // namespace testcapture

#endif
