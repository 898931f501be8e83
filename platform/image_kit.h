// The seam to the platform's image kit: two colour conversions and two box
// filters. The portable stand-ins in this folder compute exactly the results
// the library relies on; a device build may route these names to the kit.
// All four are pure and safe to call from several threads at once.
#ifndef DMFOQ_PLATFORM_IMAGE_KIT_H_
#define DMFOQ_PLATFORM_IMAGE_KIT_H_

#include <cstdint>

namespace dmfoq {

// Semi-planar 4:2:0 to planar 4:4:4. Luma is copied; the first byte of each
// chroma pair goes to dstCb and the second to dstCr, each sample covering its
// 2 x 2 block. A stride of 0 means a stride equal to the width (for srcC:
// the width rounded up to even). Odd sizes: the last column/row reuses the
// chroma of its block.
void fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(const uint8_t* src, const uint8_t* srcC,
                                                     uint32_t width, uint32_t height,
                                                     uint32_t srcYStride, uint32_t srcCStride,
                                                     uint8_t* dstY, uint8_t* dstCb, uint8_t* dstCr,
                                                     uint32_t dstYStride, uint32_t dstCbStride,
                                                     uint32_t dstCrStride);

// Planar 4:4:4 to semi-planar 4:2:0. Luma is copied; each 2 x 2 block takes
// its top-left chroma sample (no averaging), srcCb first in each pair.
void fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(const uint8_t* srcY, const uint8_t* srcCb,
                                                     const uint8_t* srcCr, uint32_t width,
                                                     uint32_t height, uint32_t srcYStride,
                                                     uint32_t srcCbStride, uint32_t srcCrStride,
                                                     uint8_t* dstY, uint8_t* dstC,
                                                     uint32_t dstYStride, uint32_t dstCStride);

// dst(x, y) = (S * 7282 + 32768) >> 16, S the 3 x 3 window sum of src around
// (x, y), pixels outside the image counting as 0. Needs w, h >= 1.
void fcvBoxFilter3x3u8(const uint8_t* src, uint32_t width, uint32_t height, uint32_t srcStride,
                       uint8_t* dst, uint32_t dstStride);

// The same over the 5 x 5 window with the factor 2621.
void fcvBoxFilter5x5u8(const uint8_t* src, uint32_t width, uint32_t height, uint32_t srcStride,
                       uint8_t* dst, uint32_t dstStride);

}  // namespace dmfoq

#endif  // DMFOQ_PLATFORM_IMAGE_KIT_H_
