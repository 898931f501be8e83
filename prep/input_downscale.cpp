/*
 * Shrinks the three planes of the session's input to the working size in parallel.
 * DownscaleInputToWorkTask picks the route, fills one job and shares it by reference with two
 * threads while it handles the third plane itself. Each plane has its own region in every buffer,
 * so the tasks need no locking.
 */
#include "prep/input_downscale.h"

#include <cassert>
#include <cstring>
#include <functional>

#include "api/session_state.h"
#include "prep/joining_thread.h"
#include "resample/resample.h"

namespace dmfoq {
namespace {

inline size_t PlaneOffset(int32_t w, int32_t h, int plane) {
  return static_cast<size_t>(plane) * static_cast<size_t>(w) * static_cast<size_t>(h);
}

void DownscalePlaneDirect(const InputDownscaleJob& j, int plane) {
  DownscalePlaneU8(j.work + PlaneOffset(j.workWidth, j.workHeight, plane),
                   j.input + PlaneOffset(j.fullWidth, j.fullHeight, plane), j.fullWidth,
                   j.fullHeight, j.workWidth, j.workHeight);
}

// Both steps of a plane run in sequence on one thread, so the second reads a finished half plane
// without waiting for the others.
void DownscalePlaneViaHalf(const InputDownscaleJob& j, int plane) {
  uint8_t* half = j.half + PlaneOffset(j.halfWidth, j.halfHeight, plane);
  DownscalePlaneU8(half, j.input + PlaneOffset(j.fullWidth, j.fullHeight, plane), j.fullWidth,
                   j.fullHeight, j.halfWidth, j.halfHeight);
  DownscalePlaneU8(j.work + PlaneOffset(j.workWidth, j.workHeight, plane), half, j.halfWidth,
                   j.halfHeight, j.workWidth, j.workHeight);
}

}  // namespace

void DownscaleInputToWorkYTask(const InputDownscaleJob& job) { DownscalePlaneDirect(job, 0); }
void DownscaleInputToWorkCbTask(const InputDownscaleJob& job) { DownscalePlaneDirect(job, 1); }
void DownscaleInputViaHalfYTask(const InputDownscaleJob& job) { DownscalePlaneViaHalf(job, 0); }
void DownscaleInputViaHalfCbTask(const InputDownscaleJob& job) { DownscalePlaneViaHalf(job, 1); }

void DownscaleInputToWorkTask(uint8_t* work, size_t workPixels, size_t fullPixels) {
  SessionState& s = gSession;
  assert(fullPixels == static_cast<size_t>(s.fullWidth) * s.fullHeight);
  (void)fullPixels;
  if (s.workWidth == s.fullWidth && s.workHeight == s.fullHeight) {
    std::memcpy(work, s.inputImage, 3 * workPixels);
    return;
  }
  // Halves round down: a full width of 4001 gives 2000, and a working width of exactly 2000 then
  // takes the direct route.
  InputDownscaleJob job{s.inputImage, s.fullWidth, s.fullHeight, nullptr, s.fullWidth / 2,
                        s.fullHeight / 2, work, s.workWidth, s.workHeight};
  if (job.workWidth < job.halfWidth && job.workHeight < job.halfHeight) {
    s.halfImageValid = 1;
    // Sized before the threads start, since a resize could move the storage under their pointers.
    s.halfImage.resize(3 * static_cast<size_t>(job.halfWidth) * job.halfHeight);
    job.half = s.halfImage.data();
    // std::cref passes the job without a copy, so it must outlive both threads; being declared
    // earlier, it does so even if the second thread fails to start.
    JoiningThread y(DownscaleInputViaHalfYTask, std::cref(job));
    JoiningThread cb(DownscaleInputViaHalfCbTask, std::cref(job));
    DownscalePlaneViaHalf(job, 2);
    y.Join();
    cb.Join();
  } else {
    JoiningThread y(DownscaleInputToWorkYTask, std::cref(job));
    JoiningThread cb(DownscaleInputToWorkCbTask, std::cref(job));
    DownscalePlaneDirect(job, 2);
    // Join also rethrows a failure from a plane's thread, which the destructor would drop.
    y.Join();
    cb.Join();
  }
}

}  // namespace dmfoq
