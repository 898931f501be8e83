// The two preprocessing entry points: argument checks, the input reference
// (borrowed planar image or the session's own 4:4:4 copy of an NV21 image),
// then the preprocessing of the capture.
#include <cstddef>
#include <cstdint>

#include "api/session_state.h"
#include "dmFoq.h"
#include "platform/image_kit.h"
#include "prep/preprocess_driver.h"

namespace dmfoq {
namespace {

// Largest buffer the library asks for; sizes are computed in 64 bits and
// compared with it before anything is allocated (a 32-bit size_t cannot hold
// 3 x 65535 x 65535).
constexpr uint64_t kMaxBufferBytes = static_cast<uint64_t>(PTRDIFF_MAX);

// Address and size of the 4:4:4 copy the NV21 entry made last. The next NV21
// capture of the same size converts into that copy again instead of releasing
// it and faulting in 3 x w x h fresh bytes (about 25 ms of the call at
// 4000 x 3000 on an x86-64 build host). Only consulted while the session
// still owns the copy at this address.
uintptr_t gOwnedCopyAddress = 0;
size_t gOwnedCopyBytes = 0;

// The owned input copy to convert into: the last one when it is still the
// session's and of this size, else a new one (the old one released first).
uint8_t* OwnedInputCopy(size_t bytes) {
  SessionState& s = gSession;
  if (s.inputOwned && s.inputImage != nullptr &&
      reinterpret_cast<uintptr_t>(s.inputImage) == gOwnedCopyAddress && gOwnedCopyBytes == bytes)
    return s.inputImage;
  ReleaseInputImage();
  uint8_t* copy = new uint8_t[bytes];  // released by ReleaseInputImage (delete[])
  gOwnedCopyAddress = reinterpret_cast<uintptr_t>(copy);
  gOwnedCopyBytes = bytes;
  return copy;
}

// Everything that makes either entry return 4097, tested before the session
// changes at all.
uint32_t CheckPreprocessArguments(const void* image, const uint16_t* map, int32_t mapWidth,
                                  int32_t mapHeight) {
  if (mapWidth <= 0 || mapHeight <= 0) return DMFOQ_ERR_BAD_SIZE;
  // The hole lists hold u16 coordinates, and map sizes are passed on as u16.
  if (mapWidth > 0xFFFF || mapHeight > 0xFFFF) return DMFOQ_ERR_BAD_SIZE;
  if (image == nullptr || map == nullptr) return DMFOQ_ERR_BAD_SIZE;
  // Before dmFoq_Init there is no image size to work with.
  const SessionState& s = gSession;
  if (s.fullWidth == 0 || s.fullHeight == 0) return DMFOQ_ERR_BAD_SIZE;
  const uint64_t fullN = static_cast<uint64_t>(s.fullWidth) * s.fullHeight;
  const uint64_t mapN = static_cast<uint64_t>(mapWidth) * static_cast<uint64_t>(mapHeight);
  // The 4:4:4 input copy takes 3 bytes a pixel; the map copy with its hole
  // lists at most 2 + 4 bytes a map pixel.
  if (3 * fullN > kMaxBufferBytes || 6 * mapN > kMaxBufferBytes) return DMFOQ_ERR_BAD_SIZE;
  return DMFOQ_OK;
}

// Only a preprocessing that completed leaves a capture to generate from.
uint32_t MarkCapture(uint32_t status) {
  gSession.captureReady = status == DMFOQ_OK ? 1 : 0;
  return status;
}

}  // namespace
}  // namespace dmfoq

using namespace dmfoq;

extern "C" DMFOQ_API uint32_t dmFoq_ReFocusPreProcessYCC444Sep(uint8_t* image, const uint16_t* map,
                                                               int32_t mapWidth,
                                                               int32_t mapHeight) {
  // Whatever the outcome, the earlier capture ends here.
  gSession.captureReady = 0;
  const uint32_t status = CheckPreprocessArguments(image, map, mapWidth, mapHeight);
  if (status != DMFOQ_OK) return status;
  ReleaseInputImage();
  gSession.inputImage = image;
  gSession.inputOwned = 0;
  return MarkCapture(RunPreprocessing(map, mapWidth, mapHeight));
}

// Reads fullWidth x fullHeight luma bytes, then ceil(fullHeight / 2) rows of
// ceil(fullWidth / 2) (V, U) pairs: 2 * ceil(w / 2) * ceil(h / 2) bytes.
extern "C" DMFOQ_API uint32_t dmFoq_ReFocusPreProcess(const uint8_t* nv21, const uint16_t* map,
                                                      int32_t mapWidth, int32_t mapHeight) {
  gSession.captureReady = 0;
  const uint32_t status = CheckPreprocessArguments(nv21, map, mapWidth, mapHeight);
  if (status != DMFOQ_OK) return status;
  SessionState& s = gSession;
  const size_t n = static_cast<size_t>(s.fullWidth) * s.fullHeight;
  uint8_t* copy = OwnedInputCopy(3 * n);
  s.inputImage = copy;
  s.inputOwned = 1;
  // The kit writes the first byte of each pair to its "Cb" plane: NV21 pairs
  // are (V, U), so the planes are passed crosswise to get Y, Cb, Cr.
  fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(nv21, nv21 + n, s.fullWidth, s.fullHeight, 0, 0,
                                                 copy, copy + 2 * n, copy + n, 0, 0, 0);
  return MarkCapture(RunPreprocessing(map, mapWidth, mapHeight));
}
