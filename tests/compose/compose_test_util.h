// Helpers of the composition tests: random planes and small synthetic level
// pyramids laid out like the renderer's (level 0 shared, the box family's top
// slot aliasing its level n-2).
#ifndef DMFOQ_TESTS_COMPOSE_COMPOSE_TEST_UTIL_H_
#define DMFOQ_TESTS_COMPOSE_COMPOSE_TEST_UTIL_H_

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "render/level_storage.h"

namespace composetest {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int lo = 0, int hi = 255) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(lo, hi);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(d(rng));
  return v;
}

struct SyntheticPyramid {
  int levels = 0;
  size_t n = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks;
  dmfoq::LevelPyramidTables tables{};

  // Level images of random content; speed = no box family beyond level 0.
  SyntheticPyramid(int w, int h, int levelCount, uint32_t seed, bool speed = false)
      : levels(levelCount), n(static_cast<size_t>(w) * h) {
    std::mt19937 rng(seed);
    auto image = [&]() {
      blocks.emplace_back(new uint8_t[3 * n]);
      for (size_t i = 0; i < 3 * n; ++i) blocks.back()[i] = static_cast<uint8_t>(rng());
      return blocks.back().get();
    };
    auto set = [&](dmfoq::LevelFamily& f, int level, uint8_t* b) {
      f.y[level] = b;
      f.cb[level] = b + n;
      f.cr[level] = b + 2 * n;
    };
    uint8_t* level0 = image();
    set(tables.box, 0, level0);
    set(tables.plain, 0, level0);
    set(tables.extended, 0, level0);
    for (int l = 1; l < levels; ++l) {
      set(tables.plain, l, image());
      set(tables.extended, l, image());
      if (!speed && l < levels - 1) set(tables.box, l, image());
    }
    if (!speed && levels >= 3) {
      tables.box.y[levels - 1] = tables.box.y[levels - 2];
      tables.box.cb[levels - 1] = tables.box.cb[levels - 2];
      tables.box.cr[levels - 1] = tables.box.cr[levels - 2];
    }
  }
  const uint8_t* Plane(const dmfoq::LevelFamily& f, int level, int c) const {
    return c == 0 ? f.y[level] : c == 1 ? f.cb[level] : f.cr[level];
  }
};

}  // namespace composetest

#endif  // DMFOQ_TESTS_COMPOSE_COMPOSE_TEST_UTIL_H_
