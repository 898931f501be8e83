// RGB <-> full-range YCbCr (JFIF equations) and the two YCbCr layouts the
// library takes: planar 4:4:4 and NV21.
#ifndef DMFOQ_TOOLS_REFOCUS_YCBCR_H_
#define DMFOQ_TOOLS_REFOCUS_YCBCR_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace refocus {

// Interleaved RGB (3 bytes a pixel) to planar Y, Cb, Cr.
std::vector<uint8_t> RgbToYcc444(const std::vector<uint8_t>& rgb, int w, int h);
// Planar Y, Cb, Cr to interleaved RGB.
std::vector<uint8_t> Ycc444ToRgb(const uint8_t* ycc, int w, int h);

// Bytes of an NV21 image: w*h luma plus ceil(w/2)*ceil(h/2) (V, U) pairs.
size_t Nv21Size(int w, int h);
// NV21 <-> planar 4:4:4 (chroma by nearest sample / top-left of each block).
std::vector<uint8_t> Nv21ToYcc444(const uint8_t* nv21, int w, int h);
std::vector<uint8_t> Ycc444ToNv21(const uint8_t* ycc, int w, int h);

}  // namespace refocus

#endif
