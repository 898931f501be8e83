// Thread plan of one preprocessing call (each thread started and joined here):
//   T1  input -> working image              | caller: map copy, hole filling,
//                                           |   enlargement, distance map,
//                                           |   analysis distance map, release of
//                                           |   the previous levels, kernels
//   join T1
//   T2  depth-edge mask and its dilations   | caller: division tables, level
//   T3  analysis image and highlights       |   images
//   join T2, T3
//   level pyramid (its own threads), then the f-number and the scaled kernels.
#include "prep/preprocess_driver.h"

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "dmFoq.h"
#include "prep/depth_edge_mask.h"
#include "prep/depth_holes.h"
#include "prep/disparity_distance.h"
#include "prep/input_downscale.h"
#include "prep/joining_thread.h"
#include "prep/small_image_highlights.h"
#include "prep/working_sizes.h"
#include "render/division_tables.h"
#include "render/level_kernels.h"
#include "render/level_pyramid.h"
#include "render/level_storage.h"
#include "render/scaled_gaussians.h"
#include "resample/resample.h"

namespace dmfoq {

uint32_t RunPreprocessing(const uint16_t* map, int32_t mapWidth, int32_t mapHeight) {
  SessionState& s = gSession;
  assert(map && s.inputImage && s.fullWidth > 0 && s.fullHeight > 0);
  assert(mapWidth > 0 && mapWidth <= 0xFFFF && mapHeight > 0 && mapHeight <= 0xFFFF);

  // The sizes, maps and levels of an earlier capture do not belong to this
  // input: until this preprocessing completes, generation must see no
  // rendered capture rather than write at an earlier capture's size.
  s.workWidth = s.workHeight = 0;
  s.smallWidth = s.smallHeight = 0;

  SetPixelScale(s.pixelPitch, s.calibrationWidth, mapWidth);
  const uint16_t sceneClass = GetSceneClass();
  if (s.isFourByThree && mapHeight != (mapWidth / 4) * 3) return DMFOQ_ERR_MAP_NOT_4_3;

  ComputeWorkingSizes(s.fullWidth, s.fullHeight, &s.smallWidth, &s.smallHeight, &s.workWidth,
                      &s.workHeight, s.speedMode);
  const size_t fullN = static_cast<size_t>(s.fullWidth) * s.fullHeight;
  const size_t workN = static_cast<size_t>(s.workWidth) * s.workHeight;
  const size_t smallN = static_cast<size_t>(s.smallWidth) * s.smallHeight;
  const size_t mapN = static_cast<size_t>(mapWidth) * static_cast<size_t>(mapHeight);

  // Every buffer is fully written before it is read.
  std::unique_ptr<uint8_t[]> work(new uint8_t[3 * workN]);
  std::unique_ptr<uint8_t[]> small(new uint8_t[3 * smallN]);
  std::unique_ptr<uint16_t[]> smallDistance(new uint16_t[smallN]);
  std::unique_ptr<uint8_t[]> smallEdge(new uint8_t[smallN]);
  std::unique_ptr<uint8_t[]> highlightMask(new uint8_t[smallN]);
  uint8_t* const smallY = small.get();
  uint8_t* const smallCb = smallY + smallN;
  uint8_t* const smallCr = smallY + 2 * smallN;

  JoiningThread t1(DownscaleInputToWorkTask, work.get(), workN, fullN);

  std::unique_ptr<uint16_t[]> mapCopy(new uint16_t[mapN]);
  std::unique_ptr<uint16_t[]> workDisparity(new uint16_t[workN]);
  std::memcpy(mapCopy.get(), map, mapN * sizeof(uint16_t));
  FillDepthHoles(mapCopy.get(), mapWidth, mapHeight);
  UpscalePlaneU16(workDisparity.get(), mapCopy.get(), mapWidth, mapHeight, s.workWidth,
                  s.workHeight);

  s.distanceMap.resize(workN);
  ConvertDisparityToDistance(s.distanceMap.data(), workDisparity.get(), mapWidth, s.workWidth,
                             s.workHeight, s.calibrationWidth, s.focalLength, s.pixelPitch,
                             s.StereoBaselineScaled, &s.maxDistance, &s.minDistance);
  DownscalePlaneU16(smallDistance.get(), s.distanceMap.data(), s.workWidth, s.workHeight,
                    s.smallWidth, s.smallHeight);

  ReleaseLevelResources();
  if (s.patternSelected) BuildPatternKernels(s.maxBlur);
  else BuildDiscKernels(s.maxBlur);

  t1.Join();

  {
    JoiningThread t2(BuildDepthEdgeMaskTask, workN, workDisparity.get(), smallEdge.get());
    JoiningThread t3(DetectSmallImageHighlightsTask, work.get(), smallY, smallCb, smallCr,
                     highlightMask.get(), sceneClass);
    if (s.patternSelected) BuildPatternDivisionTables();
    else BuildDiscDivisionTables();
    AllocateLevelImages(work.get(), static_cast<uint32_t>(workN));
    t2.Join();
    t3.Join();
  }

  if (s.maxDistance != s.minDistance) {
    const uint16_t weight = static_cast<uint16_t>(s.highlightWeight);
    if (s.speedMode)
      RenderLevelPyramidFast(smallY, smallCb, smallCr, s.workWidth, s.workHeight, s.smallWidth,
                             s.smallHeight, smallDistance.get(), weight, highlightMask.get(),
                             s.patternSelected);
    else
      RenderLevelPyramid(smallY, smallCb, smallCr, s.workWidth, s.workHeight, s.smallWidth,
                         s.smallHeight, smallDistance.get(), weight, highlightMask.get(),
                         s.patternSelected);
    // The automatic choice lies in 2.0 .. 3.6 and always passes the range test.
    if (!s.apertureSetByUser) dmFoq_VirtualCamPara_Set(ChooseVirtualAperture(s.minDistance));
    s.apertureSetByUser = 0;
    BuildScaledGaussianKernels(s.workHeight);
  }
  return DMFOQ_OK;
}

}  // namespace dmfoq
