// Resize of a whole YCbCr 4:4:4 planar image, one thread per plane (Y and Cb
// on threads of their own, Cr on the caller).
#ifndef DMFOQ_PREP_RESIZE_IMAGE_444_H_
#define DMFOQ_PREP_RESIZE_IMAGE_444_H_

#include <cstdint>

namespace dmfoq {

struct Image444ResizeJob {
  uint8_t* dst;
  const uint8_t* src;
  int32_t dstWidth, dstHeight, srcWidth, srcHeight;
};

void ResizeImage444UpscaleYTask(const Image444ResizeJob& job);
void ResizeImage444UpscaleCbTask(const Image444ResizeJob& job);
void ResizeImage444DownscaleYTask(const Image444ResizeJob& job);
void ResizeImage444DownscaleCbTask(const Image444ResizeJob& job);

// Enlarges every plane with UpscalePlaneU8 when the target is larger in both
// directions; otherwise (equal, smaller or mixed) uses DownscalePlaneU8.
// dst and src must not overlap. Both workers are joined before it returns;
// a worker's failure (std::bad_alloc) is rethrown on the calling thread.
void ResizeImage444Threaded(uint8_t* dst, const uint8_t* src, int32_t dstWidth, int32_t dstHeight,
                            int32_t srcWidth, int32_t srcHeight);

}  // namespace dmfoq

#endif  // DMFOQ_PREP_RESIZE_IMAGE_444_H_
