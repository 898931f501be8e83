// Drives the exported API with a call sequence decoded from the input:
// Init with small sizes or with sizes that pick the delivery routes (1080
// lines or more, 721 .. 1079 lines, an image that is its own working size at
// 1080 lines or more in either orientation, odd sides included, thin images
// of 4 .. 134 by 1080 .. 65535, portrait, both aspect classes, a working size
// below half the input) and a plain or random calibration, the setters,
// preprocessing with small or larger maps, generation with any arguments and
// Close, in any order and repeated. Every buffer is exactly the size the
// public rules give, and a planar image is freed as soon as the session no
// longer borrows it (at the next preprocessing call, or at once when the call
// fails). Generation must refuse when no preprocessing has succeeded since
// Init or Close, and write nothing whenever it refuses; the NV21 entry must
// refuse with DMFOQ_ERR_BAD_SIZE exactly the outMode 1 images larger than
// their room. A capture of one flat colour must come back as that colour
// everywhere but in the border band that the box family's zero-padded 5x5
// filter darkens in normal mode.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/documented_sizes.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"
#include "render/gamma_tables.h"

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t U16() { return static_cast<uint16_t>(U8() | (U8() << 8)); }
  uint32_t U32() { return static_cast<uint32_t>(U16()) | (static_cast<uint32_t>(U16()) << 16); }
  float F32() {
    const uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  void Bytes(uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = U8();
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr uint32_t kRecognisedSizes[] = {464, 466, 496, 1403, 2801, 1499, 2993,
                                         512, 514, 544, 1547, 1643};

struct State {
  int width = 0, height = 0;  // size of the last successful Init
  bool speed = false;         // speed mode now: turned on since that Init
  bool capture = false;       // a preprocessing succeeded since Init or Close
  bool captureSpeed = false;  // speed mode at that preprocessing
  bool flat = false;          // that capture is one colour, flatValue
  uint8_t flatValue[3] = {};  // Y, Cb, Cr
  std::vector<uint8_t> image;  // borrowed by the session after planar preprocessing
  uint64_t workLeft = 0;       // bound on the work of one input (see kWorkBudget)
  int largeCapturesLeft = 0;   // preprocessings that render a full-size pyramid
};

size_t Nv21Size(int w, int h) {
  return documented::Nv21Bytes({static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
}

// Sizes that pick the routes of preprocessing and generation.
struct RouteSize {
  uint16_t w, h;
};
// Sizes of at most about a million pixels: in this build (sanitizers and
// coverage) a call at a larger size takes seconds, and the hostile-input
// tests cover those sizes through the same routes. The classes of case 1
// reach just below 1920 x 1080 pixels, within the work bound further down.
constexpr RouteSize kRouteSizes[] = {
    {600, 1100}, {640, 1080}, {1280, 721}, {1, 65535},  {2, 65535},  {960, 720},
    {150, 1180}, {900, 800},  {16, 1100},  {720, 1280}, {1000, 1000}, {1024, 768},
    {1200, 675}, {675, 1200}, {3, 40000},  {800, 1079}};

// Width byte 0xF0 and above: a size of a route class instead of a small one.
void RouteClassSize(Reader& in, uint8_t selector, int* w, int* h) {
  switch (selector & 3) {
    case 0: {  // one of the sizes above
      const RouteSize& r = kRouteSizes[in.U8() % (sizeof kRouteSizes / sizeof kRouteSizes[0])];
      *w = r.w;
      *h = r.h;
      break;
    }
    case 1: {
      if (selector & 4) {  // thin: 4 .. 134 across, 1080 .. 65535 long, area below 1920 x 1080
        const int shortSide = 4 + in.U8() % 131;
        const int longSide =
            std::min(1080 + in.U16() % (65535 - 1080 + 1), (1920 * 1080 - 1) / shortSide);
        *w = (selector & 8) ? longSide : shortSide;
        *h = (selector & 8) ? shortSide : longSide;
      } else {  // 1080 lines or more, area below 1920 x 1080: its own working size
                // (but for a 4:3-class shape above 1440 x 1080)
        *h = 1080 + in.U16() % (65535 - 1080 + 1);
        const int widest = (1920 * 1080 - 1) / *h;
        // Often one of the widest: their NV21 form can exceed the 1920 x 1080 room.
        *w = (selector & 8) ? widest - in.U8() % std::min(widest, 4)
                            : 1 + static_cast<int>(in.U16() % widest);
      }
      break;
    }
    case 2: {  // 721 .. 1079 lines
      *h = 721 + in.U16() % 359;
      *w = 1 + in.U16() % 1300;
      break;
    }
    default: {  // any shape up to 1100 x 1100, either orientation
      *w = 1 + in.U16() % 1100;
      *h = 1 + in.U16() % 1100;
      break;
    }
  }
}

// The whole buffer still holds the pattern it was filled with.
bool Untouched(const std::vector<uint8_t>& b, uint8_t pattern) {
  return std::all_of(b.begin(), b.end(), [pattern](uint8_t v) { return v == pattern; });
}

// ---- The border band of a flat capture ----
//
// A flat capture stays flat through every resize (all weights of an output
// add up to 256), every blur, blend and seam filter (normalised weights), and
// the compositing over the sharp input, with two exceptions. The blurred
// levels blur luma in linear light, and the gamma tables give back only some
// luma values (LumaSurvivesBlur); a flat capture takes one of those. And in
// normal mode the box family's top levels end with the kit's 5x5 filter, whose
// second ring counts the pixels outside the image as 0 (the outer ring is
// repaired, the second is not): analysis samples 1 and n - 2 of each axis
// come out dark. The contrast push of the composition reads those levels,
// so the dark ring reaches the output through the enlargement to the working
// size, the seam filter (radius up to workH * 8 / 1080: the top level radius
// is 8 for the level step and maximum blur every scene class sets) and, for
// the full-size output of an image larger than its working size, the
// enlargement to the full size (through the half size when the working size
// is below it). Speed mode composes without the box family and has no band.

// Outputs, from the start of an axis resized from n to m samples, whose taps
// reach any of the first b source samples. An enlarging axis is bilinear:
// output i reads samples j and j + 1 at the Q8 phase
// floor(128 ((2i + 1) n - m) / m) = 256 j + f, so it reaches below b while
// (2i + 1) n < (2b + 1) m. A shrinking axis averages areas: source sample k
// ends at floor(256 m (k + 1) / n) in Q8 output units.
int64_t ReachFromStart(int64_t n, int64_t m, int64_t b) {
  if (b <= 0) return 0;
  if (b >= n) return m;
  if (m >= n) {
    const int64_t i = ((2 * b + 1) * m - n + 2 * n - 1) / (2 * n);  // ceil(((2b + 1) m - n) / 2n)
    return std::min(std::max<int64_t>(i, 0), m);
  }
  return std::min((256 * m * b / n + 255) / 256, m);
}

// The same from the end of the axis: outputs that reach the last b samples.
// Bilinear output i reaches them when its phase is above 256 (n - b - 1),
// sample j + 1 counting only with a nonzero fraction.
int64_t ReachFromEnd(int64_t n, int64_t m, int64_t b) {
  if (b <= 0) return 0;
  if (b >= n) return m;
  if (m >= n) {
    // First i with 128 ((2i + 1) n - m) >= 256 (n - b - 1) m (one Q8 step
    // early: where the step does not divide evenly, the phase can be one
    // above its floor).
    const int64_t t = 256 * (n - b - 1) * m + 128 * m - 128 * n;
    const int64_t i = t <= 0 ? 0 : (t + 256 * n - 1) / (256 * n);
    return m - std::min(i, m);
  }
  return m - (256 * m * (n - b) / n) / 256;
}

// The analysis size: 640 x 360 (4:3 class 480 x 360), transposed for
// portrait; an image that is its own working size and of smaller area than
// that is its own analysis size.
documented::Size AnalysisSize(uint32_t w, uint32_t h, bool speed) {
  const documented::Size work = documented::WorkingSize(w, h, speed);
  documented::Size small =
      documented::IsWideClass(w, h) ? documented::Size{640, 360} : documented::Size{480, 360};
  if (w < h) std::swap(small.w, small.h);
  const bool own = work.w == w && work.h == h;
  if (own && static_cast<uint64_t>(w) * h < static_cast<uint64_t>(small.w) * small.h) return {w, h};
  return small;
}

struct Band {
  int64_t left = 0, right = 0, top = 0, bottom = 0;
};

// One axis: analysis ns, working nw, half nh and full nf samples.
int64_t AxisBand(bool fromEnd, int64_t ns, int64_t nw, int64_t seam, int64_t nh, int64_t nf,
                 bool enlarged, bool viaHalf) {
  auto reach = fromEnd ? ReachFromEnd : ReachFromStart;
  int64_t b = reach(ns, nw, 2) + seam;  // the dark second sample, enlarged, then the seam filter
  if (!enlarged) return std::min(b, nw);
  b = viaHalf ? reach(nh, nf, reach(nw, nh, b)) : reach(nw, nf, b);
  return std::min(b, nf);
}

// The band of the planar image that generation writes for outMode.
Band BorderBand(uint32_t w, uint32_t h, bool captureSpeed, bool callSpeed, uint32_t outMode) {
  Band band;
  if (callSpeed) return band;
  const documented::Size work = documented::WorkingSize(w, h, captureSpeed);
  const documented::Size small = AnalysisSize(w, h, captureSpeed);
  const int64_t seam = static_cast<int64_t>(work.h) * 8 / 1080;
  const bool enlarged = outMode != 1 && (work.w != w || work.h != h);
  const bool viaHalf = work.w < w / 2 && work.h < h / 2;
  band.left = AxisBand(false, small.w, work.w, seam, w / 2, w, enlarged, viaHalf);
  band.right = AxisBand(true, small.w, work.w, seam, w / 2, w, enlarged, viaHalf);
  band.top = AxisBand(false, small.h, work.h, seam, h / 2, h, enlarged, viaHalf);
  band.bottom = AxisBand(true, small.h, work.h, seam, h / 2, h, enlarged, viaHalf);
  return band;
}

// The luma values that the gamma expansion and compression give back.
bool LumaSurvivesBlur(uint8_t y) {
  return dmfoq::CompressLinearLuma(dmfoq::GammaExpandTable[y]) == y;
}

// A flat capture's image (planar, or NV21 when nv21) of size `image` holds its
// colour outside the band.
bool FlatOutsideBand(const std::vector<uint8_t>& out, documented::Size image, bool nv21,
                     const Band& band, const uint8_t value[3]) {
  const int64_t w = image.w, h = image.h;
  const size_t n = static_cast<size_t>(w) * h;
  auto inside = [&](int64_t x, int64_t y) {
    return x >= band.left && x < w - band.right && y >= band.top && y < h - band.bottom;
  };
  for (int64_t y = band.top; y < h - band.bottom; ++y)
    for (int64_t x = band.left; x < w - band.right; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      if (out[i] != value[0]) return false;
      if (!nv21 && (out[n + i] != value[1] || out[2 * n + i] != value[2])) return false;
    }
  if (!nv21) return true;
  // A (V, U) pair carries the top-left pixel of its 2 x 2 block.
  const size_t pairRow = 2 * static_cast<size_t>((w + 1) / 2);
  for (int64_t y = 0; y < h; y += 2)
    for (int64_t x = 0; x < w; x += 2) {
      if (!inside(x, y)) continue;
      const size_t p = n + static_cast<size_t>(y / 2) * pairRow + static_cast<size_t>(x);
      if (out[p] != value[2] || out[p + 1] != value[1]) return false;
    }
  return true;
}

// Bounds on the work of one input, so that it stays well within the fuzz
// run's timeout in this build (sanitizers and coverage, two OpenMP threads):
// at most one preprocessing whose analysis size reaches the 360-line pyramid,
// and an estimate of the time of all calls, in nanoseconds, fitted to
// measured calls with the slowest maps (a random map flags nearly every pixel
// for the seam filter). Preprocessing: 300 a working-size pixel, 50 an input
// pixel, and 300 a sample of the level enlargements' vertical passes, which
// run at the analysis width over the working height. Generation: 100 an
// output pixel, 300 a working-size pixel, 6 a sample of the seam marking's
// row and column maxima (2k + 1 of them a pixel, k = 3 workH / 1080), and,
// where a marking window fits across the image, 40 a tap of the seam filter
// (2R + 1 a pixel, R = 8 workH / 1080). A tall thin image pays for its
// height: 31 x 65535 alone takes over 5 s and is left out; 65535 x 31 and
// 1918 x 1081 take about 2 s with one generation.
constexpr uint64_t kWorkBudget = 4500000000;
constexpr int kLargeCaptures = 1;
constexpr uint64_t kLargeCapturePixels = 360 * 480;

uint64_t PreprocessCost(uint32_t w, uint32_t h, bool speed) {
  const documented::Size work = documented::WorkingSize(w, h, speed);
  const documented::Size small = AnalysisSize(w, h, speed);
  return 300 * static_cast<uint64_t>(work.w) * work.h + 50 * static_cast<uint64_t>(w) * h +
         300 * static_cast<uint64_t>(small.w) * work.h;
}

uint64_t GenerateCost(uint32_t w, uint32_t h, bool captureSpeed, documented::Size image) {
  const documented::Size work = documented::WorkingSize(w, h, captureSpeed);
  const uint64_t workPixels = static_cast<uint64_t>(work.w) * work.h;
  const uint64_t k = 3 * static_cast<uint64_t>(work.h) / 1080;
  const uint64_t r = 8 * static_cast<uint64_t>(work.h) / 1080;
  uint64_t cost = 100 * static_cast<uint64_t>(image.w) * image.h + 300 * workPixels +
                  6 * workPixels * (2 * k + 1);
  if (work.w > 2 * k) cost += 40 * workPixels * (2 * r + 1);
  return cost;
}

volatile uint32_t gSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  State s;
  s.workLeft = kWorkBudget;
  s.largeCapturesLeft = kLargeCaptures;
  int steps = 0;
  while (!in.Empty() && steps++ < 24) {
    switch (in.U8() % 8) {
      case 0: {  // Init
        const uint8_t wb = in.U8(), hb = in.U8();
        int w = 1 + wb % 48, h = 1 + hb % 40;
        if (wb >= 0xF0) RouteClassSize(in, hb, &w, &h);
        const uint8_t kind = in.U8() % 3;
        std::vector<uint8_t> calib;
        if (kind == 0) {
          // A fine pixel pitch spreads the distances, so that the blur reaches
          // the top levels even with the small maps used here.
          const uint8_t b = in.U8();
          calib = testcapture::PlainRecordV1(static_cast<float>(1 + b % 40), 3.5f,
                                             b >= 160 ? 0.0001f : 0.00112f);
        } else if (kind == 1) {
          calib.resize(kRecognisedSizes[in.U8() % 12]);
          in.Bytes(calib.data(), calib.size());
        } else {
          calib.resize(in.U16() % 3000);
          in.Bytes(calib.data(), calib.size());
        }
        std::vector<uint8_t> key;
        if (in.U8() & 1) {
          key.resize(32);
          in.Bytes(key.data(), 32);
        }
        const uint32_t status =
            dmFoq_Init(calib.data(), static_cast<uint32_t>(calib.size()), w, h,
                       key.empty() ? nullptr : key.data(), static_cast<int32_t>(key.size()));
        gSink = status;
        if (status == DMFOQ_OK) {
          s.width = w;
          s.height = h;
          s.speed = false;
          s.capture = false;
        }
        break;
      }
      case 1: {  // setters
        gSink = dmFoq_ExposureInfo_Set(in.F32(), in.F32(), static_cast<int32_t>(in.U32()));
        gSink = dmFoq_VirtualCamPara_Set(in.F32());
        gSink = dmFoq_PatternType_Set(in.U8() % 5);
        const uint8_t speed = in.U8() % 3;
        gSink = dmFoq_SpeedMode_Set(speed);
        if (speed == 1) s.speed = true;
        break;
      }
      case 2: {
        gSink = dmFoq_PV_Para1_Set(static_cast<int16_t>(in.U16()), static_cast<int16_t>(in.U16()),
                                   static_cast<int16_t>(in.U16()), static_cast<int16_t>(in.U16()));
        gSink = dmFoq_PV_Para2_Set(in.U8(), in.U8(), in.U8(), in.U8(), in.U8(), in.U8());
        break;
      }
      case 3:
      case 4: {  // preprocessing, planar or NV21, with a small or larger map
        if (s.width == 0) break;
        const uint64_t pixels = static_cast<uint64_t>(s.width) * s.height;
        const uint64_t cost = PreprocessCost(s.width, s.height, s.speed);
        if (cost > s.workLeft) break;
        if (pixels >= kLargeCapturePixels && s.largeCapturesLeft-- <= 0) break;
        s.workLeft -= cost;
        const uint8_t mwByte = in.U8(), mhByte = in.U8(), pattern = in.U8();
        // Larger maps give finer distances and so larger blur diameters.
        const int scale = (pattern & 2) ? 8 : 1;
        const int mw = scale * (1 + mwByte % 24), mh = scale * (1 + mhByte % 18);
        std::vector<uint16_t> map(static_cast<size_t>(mw) * mh);
        for (size_t i = 0; i < map.size(); ++i)
          map[i] = (pattern & 1) ? in.U16() : static_cast<uint16_t>((i % mw) < static_cast<size_t>(mw / 2) ? 96 : 24);
        const bool nv21 = in.U8() & 1;
        // One colour instead of the input's bytes, with any chroma and a luma
        // below 224 (from 224 on a flat capture is all highlight in a dark
        // scene, and highlights add light) that the linear-light blur gives
        // back.
        const bool flat = pattern & 4;
        uint8_t value[3] = {};
        if (flat) {
          in.Bytes(value, 3);
          value[0] %= 224;
          while (!LumaSurvivesBlur(value[0])) ++value[0];  // 209 .. 223 survive
        }
        const size_t n = static_cast<size_t>(s.width) * s.height;
        uint32_t status;
        if (nv21) {
          std::vector<uint8_t> frame(Nv21Size(s.width, s.height));
          if (flat) {
            std::fill(frame.begin(), frame.begin() + n, value[0]);
            for (size_t i = n; i + 1 < frame.size(); i += 2) {
              frame[i] = value[2];
              frame[i + 1] = value[1];
            }
          } else {
            in.Bytes(frame.data(), std::min<size_t>(frame.size(), 64));
          }
          status = dmFoq_ReFocusPreProcess(frame.data(), map.data(), mw, mh);
          std::vector<uint8_t>().swap(s.image);  // no longer borrowed
        } else {
          // The planar input stays borrowed until the next preprocessing; a
          // refused one is not borrowed at all.
          std::vector<uint8_t> image(3 * n);
          if (flat) {
            for (int p = 0; p < 3; ++p)
              std::fill(image.begin() + p * n, image.begin() + (p + 1) * n, value[p]);
          } else {
            in.Bytes(image.data(), std::min<size_t>(image.size(), 64));
          }
          status = dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), mw, mh);
          if (status == DMFOQ_OK) s.image.swap(image);
          else std::vector<uint8_t>().swap(s.image);
        }
        s.capture = status == DMFOQ_OK;
        s.captureSpeed = s.speed;
        s.flat = flat;
        std::memcpy(s.flatValue, value, 3);
        gSink = status;
        break;
      }
      case 5:
      case 6: {  // generation with any arguments
        const uint32_t strength = (in.U8() & 1) ? in.U32() : in.U8();
        const int32_t x = (in.U8() & 1) ? static_cast<int32_t>(in.U32()) : in.U8() % 50;
        const int32_t y = (in.U8() & 1) ? static_cast<int32_t>(in.U32()) : in.U8() % 50;
        const uint8_t modeByte = in.U8();
        const uint32_t mode = modeByte % 4 == 3 ? UINT32_MAX : modeByte % 4;
        const uint32_t w = static_cast<uint32_t>(s.width), h = static_cast<uint32_t>(s.height);
        const documented::Size image =
            documented::PlanarOutputSize(w, h, s.captureSpeed, s.speed, mode);
        const uint64_t cost = GenerateCost(w, h, s.captureSpeed, image);
        if (cost > s.workLeft) break;
        s.workLeft -= cost;
        const bool planarEntry = in.U8() & 1;
        // Exactly the documented size: AddressSanitizer sees any write past it.
        const size_t bytes =
            planarEntry ? 3 * static_cast<size_t>(image.w) * image.h
                        : documented::Nv21Bytes(documented::Nv21Room(w, h, static_cast<int32_t>(mode)));
        constexpr uint8_t kPattern = 0xA7;
        std::vector<uint8_t> out(std::max<size_t>(bytes, 1), kPattern);
        const uint32_t status =
            planarEntry ? dmFoq_ReFocusGenYCC444Sep(out.data(), strength, x, y, mode)
                        : dmFoq_ReFocusGen(out.data(), strength, x, y, static_cast<int32_t>(mode));
        gSink = status;
        // Success needs a capture; a refusal writes nothing.
        if (status == DMFOQ_OK && !s.capture) __builtin_trap();
        if (status != DMFOQ_OK && !Untouched(out, kPattern)) __builtin_trap();
        // The NV21 entry refuses exactly the outMode 1 images larger than
        // their room, and nothing else refuses for size.
        const bool refused =
            !planarEntry && s.capture &&
            documented::Nv21Refused(w, h, s.captureSpeed, s.speed, static_cast<int32_t>(mode));
        if (refused != (status == DMFOQ_ERR_BAD_SIZE)) __builtin_trap();
        if (status == DMFOQ_OK && s.flat) {
          const Band band = BorderBand(w, h, s.captureSpeed, s.speed, mode);
          if (!FlatOutsideBand(out, image, !planarEntry, band, s.flatValue)) __builtin_trap();
        }
        break;
      }
      default:
        gSink = dmFoq_Close();
        s.capture = false;
        break;
    }
  }
  dmFoq_Close();
  return 0;
}
