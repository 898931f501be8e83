/*
 * Resizes the three equally sized planes of a 4:4:4 image at the same time. The public call packs
 * its arguments into one job, starts workers for planes 0 and 1, and does plane 2 itself. All
 * three read that job but write separate parts of dst, so they need no lock.
 */
#include "prep/resize_image_444.h"

#include <cstddef>
#include <functional>

#include "prep/joining_thread.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

// The planes lie back to back: plane 2 of a 4 x 2 image starts at 2 * 4 * 2 = 16. An empty size
// gives 0, which keeps a negative side from turning into a huge size_t.
inline size_t PlaneOffset(int32_t w, int32_t h, int plane) {
  if (w <= 0 || h <= 0) return 0;
  return static_cast<size_t>(plane) * static_cast<size_t>(w) * static_cast<size_t>(h);
}

void UpscalePlane(const Image444ResizeJob& j, int plane) {
  UpscalePlaneU8(j.dst + PlaneOffset(j.dstWidth, j.dstHeight, plane),
                 j.src + PlaneOffset(j.srcWidth, j.srcHeight, plane), j.srcWidth, j.srcHeight,
                 j.dstWidth, j.dstHeight);
}

void DownscalePlane(const Image444ResizeJob& j, int plane) {
  DownscalePlaneU8(j.dst + PlaneOffset(j.dstWidth, j.dstHeight, plane),
                   j.src + PlaneOffset(j.srcWidth, j.srcHeight, plane), j.srcWidth, j.srcHeight,
                   j.dstWidth, j.dstHeight);
}

}  // namespace

void ResizeImage444UpscaleYTask(const Image444ResizeJob& job) { UpscalePlane(job, 0); }
void ResizeImage444UpscaleCbTask(const Image444ResizeJob& job) { UpscalePlane(job, 1); }
void ResizeImage444DownscaleYTask(const Image444ResizeJob& job) { DownscalePlane(job, 0); }
void ResizeImage444DownscaleCbTask(const Image444ResizeJob& job) { DownscalePlane(job, 1); }

void ResizeImage444Threaded(uint8_t* dst, const uint8_t* src, int32_t dstWidth, int32_t dstHeight,
                            int32_t srcWidth, int32_t srcHeight) {
  const Image444ResizeJob job{dst, src, dstWidth, dstHeight, srcWidth, srcHeight};
  // The workers are joined explicitly: Join() rethrows a worker's failure
  // (a plane resize that could not allocate its scratch), which the
  // destructor alone would drop, leaving that plane unwritten.
  if (dstHeight > srcHeight && dstWidth > srcWidth) {
    // std::cref passes the job by reference, so job has to outlive both workers; it lives in this
    // frame, and both joins come before the function returns.
    JoiningThread y(ResizeImage444UpscaleYTask, std::cref(job));
    JoiningThread cb(ResizeImage444UpscaleCbTask, std::cref(job));
    UpscalePlane(job, 2);
    y.Join();
    cb.Join();
  } else {
    JoiningThread y(ResizeImage444DownscaleYTask, std::cref(job));
    JoiningThread cb(ResizeImage444DownscaleCbTask, std::cref(job));
    DownscalePlane(job, 2);
    y.Join();
    cb.Join();
  }
}

}  // namespace dmfoq
