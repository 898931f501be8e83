// Shared machinery of the level blurs (disc and pattern kernels).
//
// Every output pixel of a level blur is a flat-kernel mean of weighted samples
// over the kernel window clipped to the image:
//   sample  y  = lumaWeight * yLin                 on highlight pixels, else yLin
//           cb = gain * (Cb - 128) + 128 (16 bits) on highlight pixels of dark
//                and middle scenes, else Cb (bright scenes never take the gain)
//   sums    SY (u32, wraps modulo 2^32), SCb, SCr (i32) over the window,
//           N = window pixels inside the image
//   output  Y  = CompressLinearLuma(SY / N)                (quotient limited to 4080)
//           Cb = clamp(SCb / N, 0, 255), truncated toward zero, likewise Cr.
// The mean is not normalised by the weights: weights above 1 add light.
// Interior pixels divide by the kernel's area instead of the running count
// (the two agree for every kernel the tables build).
//
// The window is a list of row segments: columns x + a .. x + b of row y + dy.
// BlurWindowSegments turns them into vertical spans per column offset and
// sums each output row from vertical prefix sums (two row loads per span, or
// one from a row of column sums that several columns share), vectorised
// across the row, one channel at a time over strips of columns, instead of
// sliding the window pixel by pixel. The sums are exact integer sums modulo
// 2^32, so any order of summation gives the same quotients; the quotients
// come from float products proven exact for divisors up to 1024 and from
// integer division above.
#ifndef DMFOQ_RENDER_BLUR_WINDOW_H_
#define DMFOQ_RENDER_BLUR_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmfoq {

// One pixel of the weighted work array, eight bytes.
struct WeightedSample {
  uint32_t y;  // weighted linear luma
  int16_t cb;  // weighted chroma Cb
  int16_t cr;  // weighted chroma Cr
};
static_assert(sizeof(WeightedSample) == 8, "samples are interleaved, eight bytes each");

inline WeightedSample WeighSample(uint16_t yLin, uint8_t cb, uint8_t cr, uint16_t lumaWeight,
                                  uint16_t chromaGain, uint8_t mask, bool useChromaGain) {
  WeightedSample s;
  if (mask == 0) {
    s.y = yLin;
    s.cb = cb;
    s.cr = cr;
    return s;
  }
  s.y = static_cast<uint32_t>(lumaWeight) * yLin;
  if (useChromaGain) {
    const int32_t gain = static_cast<int16_t>(chromaGain);
    s.cb = static_cast<int16_t>(static_cast<uint16_t>(gain * (cb - 128) + 128));
    s.cr = static_cast<int16_t>(static_cast<uint16_t>(gain * (cr - 128) + 128));
  } else {
    s.cb = cb;
    s.cr = cr;
  }
  return s;
}

// The work array of count pixels. sceneClass 0 (bright) takes no chroma gain.
void FillWeightedSamples(WeightedSample* out, const uint16_t* yLin, const uint8_t* cb,
                         const uint8_t* cr, const uint16_t* lumaWeight,
                         const uint16_t* chromaGain, const uint8_t* mask, size_t count,
                         uint16_t sceneClass);

// Columns x + a .. x + b (inclusive) of row y + dy; empty when a > b.
struct WindowSegment {
  int32_t dy;
  int32_t a;
  int32_t b;
};

struct WindowShape {
  std::vector<WindowSegment> segments;
  // Interior rectangle (inclusive): pixels there divide luma by
  // interiorLumaDivisor and chroma by chromaArea; every other pixel by its
  // in-image window count. The rectangle must keep the window inside the image.
  int32_t interiorX0 = 1, interiorX1 = -1, interiorY0 = 1, interiorY1 = -1;
  uint32_t interiorLumaDivisor = 1;
  uint32_t chromaArea = 1;
};

// Fills outY, outCb, outCr (w x h) with the window means of the weighted
// samples. All planes w x h, stride w.
void BlurWindowSegments(const uint16_t* yLin, const uint8_t* cb, const uint8_t* cr,
                        uint8_t* outY, uint8_t* outCb, uint8_t* outCr,
                        const uint16_t* lumaWeight, const uint16_t* chromaGain,
                        const uint8_t* mask, int32_t w, int32_t h, uint16_t sceneClass,
                        const WindowShape& shape);

// One output row of window sums: o[x] = sum over t of base[plus[t] + x]
// minus sum over t of base[minus[t] + x], modulo 2^32, for 0 <= x < n.
// SumTermsRow takes n a multiple of kSumTermsBlock (every row readable that
// far) and keeps a block of sums in vector registers; SumTermsRowPlain is
// the same sum one sample at a time, its reference.
constexpr int32_t kSumTermsBlock = 32;
void SumTermsRow(uint32_t* o, const uint32_t* base, const size_t* plus, size_t nPlus,
                 const size_t* minus, size_t nMinus, int32_t n);
void SumTermsRowPlain(uint32_t* o, const uint32_t* base, const size_t* plus, size_t nPlus,
                      const size_t* minus, size_t nMinus, int32_t n);

// Output helpers shared with the sliding-window forms.
inline uint8_t ClampChroma(int32_t q) {
  return static_cast<uint8_t>(q < 0 ? 0 : (q > 255 ? 255 : q));
}

// Chroma quotient of an interior pixel: the level's division table (entry
// v + 102400 holds v / area) where v lies in its range, a true division
// elsewhere. Highlight gains of dark scenes can push v beyond the table.
inline int32_t InteriorChromaQuotient(int32_t v, const uint16_t* table, uint32_t area) {
  if (v >= -102400 && v < 102400) return static_cast<int16_t>(table[v + 102400]);
  return v / static_cast<int32_t>(area);
}

}  // namespace dmfoq

#endif  // DMFOQ_RENDER_BLUR_WINDOW_H_
