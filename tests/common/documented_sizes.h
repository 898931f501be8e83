// The sizes a caller of the public header works out for its buffers, from the
// header's and the README's rules alone (the library has no query for them).
// Written independently of the library's own code, so that a caller sizing
// buffers this way catches the library writing more.
#ifndef DMFOQ_TESTS_COMMON_DOCUMENTED_SIZES_H_
#define DMFOQ_TESTS_COMMON_DOCUMENTED_SIZES_H_

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace documented {

struct Size {
  uint32_t w = 0, h = 0;
};

// The 16:9 class (a tie counts as 16:9), else the 4:3 class.
inline bool IsWideClass(uint32_t w, uint32_t h) {
  const int32_t longSide = static_cast<int32_t>(w > h ? w : h);
  const int32_t shortSide = static_cast<int32_t>(w > h ? h : w);
  return std::abs(3 * longSide / 4 - shortSide) >= std::abs(9 * longSide / 16 - shortSide);
}

// 1920 x 1080 for the 16:9 class, 1440 x 1080 for the 4:3 class (speed mode
// 1280 x 720 and 960 x 720), transposed for portrait; an image of smaller
// area is its own working size.
inline Size WorkingSize(uint32_t w, uint32_t h, bool speed) {
  Size work = IsWideClass(w, h) ? (speed ? Size{1280, 720} : Size{1920, 1080})
                                : (speed ? Size{960, 720} : Size{1440, 1080});
  if (w < h) std::swap(work.w, work.h);
  if (static_cast<uint64_t>(w) * h < static_cast<uint64_t>(work.w) * work.h) return {w, h};
  return work;
}

// The 1080-line size: 1440 x 1080 for an exactly 4:3 image, else 1920 x 1080.
inline Size LineSize(uint32_t w, uint32_t h) { return {h == (w / 4) * 3 ? 1440u : 1920u, 1080u}; }

// The image dmFoq_ReFocusGenYCC444Sep writes for outMode (3 * w * h bytes).
// The working size follows the mode of the capture's preprocessing, the
// 1080-line route the mode at the generating call.
inline Size PlanarOutputSize(uint32_t w, uint32_t h, bool captureSpeed, bool callSpeed,
                             uint32_t outMode) {
  if (outMode != 1) return {w, h};
  if (callSpeed && h >= 1080) return LineSize(w, h);
  return WorkingSize(w, h, captureSpeed);
}

// The room the caller of dmFoq_ReFocusGen provides for outMode.
inline Size Nv21Room(uint32_t w, uint32_t h, int32_t outMode) {
  if (outMode == 1 && h >= 1080) return LineSize(w, h);
  return {w, h};
}

// Luma, then ceil(w/2) x ceil(h/2) (V, U) pairs.
inline size_t Nv21Bytes(Size s) {
  return static_cast<size_t>(s.w) * s.h + 2 * static_cast<size_t>((s.w + 1) / 2) * ((s.h + 1) / 2);
}

// dmFoq_ReFocusGen refuses with DMFOQ_ERR_BAD_SIZE (writing nothing) for
// outMode 1 outside speed mode when the image is its own working size, has
// 1080 lines or more and its NV21 form is larger than the 1920 x 1080 room.
inline bool Nv21Refused(uint32_t w, uint32_t h, bool captureSpeed, bool callSpeed,
                        int32_t outMode) {
  if (outMode != 1 || callSpeed || h < 1080) return false;
  const Size work = WorkingSize(w, h, captureSpeed);
  if (work.w != w || work.h != h) return false;
  return Nv21Bytes({w, h}) > Nv21Bytes({1920, 1080});
}

}  // namespace documented

#endif  // DMFOQ_TESTS_COMMON_DOCUMENTED_SIZES_H_
