// Drives the exported API with a call sequence decoded from the input:
// Init with small sizes or with sizes that pick the delivery routes (1080
// lines or more, 721 .. 1079 lines, an image that is its own working size,
// portrait, both aspect classes, a working size below half the input) and a
// plain or random calibration, the setters, preprocessing with small maps,
// generation with any arguments and Close, in any order and repeated. Every
// buffer is exactly the size the public rules give, and a planar image is
// freed as soon as the session no longer borrows it (at the next
// preprocessing call, or at once when the call fails). Generation must
// refuse when no preprocessing has succeeded since Init or Close, and write
// nothing whenever it refuses.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/documented_sizes.h"
#include "common/synthetic_capture.h"
#include "dmFoq.h"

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
  bool speed = false;         // speed mode turned on since that Init
  bool capture = false;       // a preprocessing succeeded since Init or Close
  bool captureSpeed = false;  // speed mode at that preprocessing
  std::vector<uint8_t> image;  // borrowed by the session after planar preprocessing
  uint64_t pixelsLeft = 0;     // bound on the work of one input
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
// tests cover those sizes through the same routes.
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
    case 1: {  // its own working size, 1080 lines or more
      *h = 1080 + in.U16() % (65535 - 1080 + 1);
      *w = 1 + static_cast<int>(in.U16() % std::max(1, 691199 / *h));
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

// Bounds on the work of one input, so that it stays within the fuzz run's
// timeout in this build: the pixels of all preprocessing inputs and generated
// images (a capture of a million pixels and one 1080-line image), and one
// preprocessing whose analysis size reaches the 360-line pyramid.
constexpr uint64_t kPixelBudget = 3200000;
constexpr int kLargeCaptures = 1;
constexpr uint64_t kLargeCapturePixels = 360 * 480;

volatile uint32_t gSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  State s;
  s.pixelsLeft = kPixelBudget;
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
          calib = testcapture::PlainRecordV1(static_cast<float>(1 + in.U8() % 40));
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
      case 4: {  // preprocessing, planar or NV21, with a small map
        if (s.width == 0) break;
        const uint64_t pixels = static_cast<uint64_t>(s.width) * s.height;
        if (pixels > s.pixelsLeft) break;
        if (pixels >= kLargeCapturePixels && s.largeCapturesLeft-- <= 0) break;
        s.pixelsLeft -= pixels;
        const int mw = 1 + in.U8() % 24, mh = 1 + in.U8() % 18;
        std::vector<uint16_t> map(static_cast<size_t>(mw) * mh);
        const uint8_t pattern = in.U8();
        for (size_t i = 0; i < map.size(); ++i)
          map[i] = (pattern & 1) ? in.U16() : static_cast<uint16_t>((i % mw) < static_cast<size_t>(mw / 2) ? 96 : 24);
        const bool nv21 = in.U8() & 1;
        uint32_t status;
        if (nv21) {
          std::vector<uint8_t> frame(Nv21Size(s.width, s.height));
          in.Bytes(frame.data(), std::min<size_t>(frame.size(), 64));
          status = dmFoq_ReFocusPreProcess(frame.data(), map.data(), mw, mh);
          std::vector<uint8_t>().swap(s.image);  // no longer borrowed
        } else {
          // The planar input stays borrowed until the next preprocessing; a
          // refused one is not borrowed at all.
          std::vector<uint8_t> image(3 * static_cast<size_t>(s.width) * s.height);
          in.Bytes(image.data(), std::min<size_t>(image.size(), 64));
          status = dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), mw, mh);
          if (status == DMFOQ_OK) s.image.swap(image);
          else std::vector<uint8_t>().swap(s.image);
        }
        s.capture = status == DMFOQ_OK;
        s.captureSpeed = s.speed;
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
        const documented::Size image = documented::PlanarOutputSize(w, h, s.captureSpeed, s.speed, mode);
        const uint64_t pixels = static_cast<uint64_t>(image.w) * image.h;
        if (pixels > s.pixelsLeft) break;
        s.pixelsLeft -= pixels;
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
