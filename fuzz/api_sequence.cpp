// Drives the exported API with a call sequence decoded from the input:
// Init with small sizes and a plain or random calibration, the setters,
// preprocessing with small maps, generation with any arguments and Close, in
// any order and repeated. Buffers are sized by the public size rules.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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
  std::vector<uint8_t> image;  // borrowed by the session after planar preprocessing
};

size_t Nv21Size(int w, int h) {
  return static_cast<size_t>(w) * h + 2 * static_cast<size_t>((w + 1) / 2) * ((h + 1) / 2);
}

volatile uint32_t gSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  State s;
  int steps = 0;
  while (!in.Empty() && steps++ < 24) {
    switch (in.U8() % 8) {
      case 0: {  // Init
        const int w = 1 + in.U8() % 48, h = 1 + in.U8() % 40;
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
        }
        break;
      }
      case 1: {  // setters
        gSink = dmFoq_ExposureInfo_Set(in.F32(), in.F32(), static_cast<int32_t>(in.U32()));
        gSink = dmFoq_VirtualCamPara_Set(in.F32());
        gSink = dmFoq_PatternType_Set(in.U8() % 5);
        gSink = dmFoq_SpeedMode_Set(in.U8() % 3);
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
        const int mw = 1 + in.U8() % 24, mh = 1 + in.U8() % 18;
        std::vector<uint16_t> map(static_cast<size_t>(mw) * mh);
        const uint8_t pattern = in.U8();
        for (size_t i = 0; i < map.size(); ++i)
          map[i] = (pattern & 1) ? in.U16() : static_cast<uint16_t>((i % mw) < static_cast<size_t>(mw / 2) ? 96 : 24);
        const bool nv21 = in.U8() & 1;
        if (nv21) {
          std::vector<uint8_t> frame(Nv21Size(s.width, s.height));
          in.Bytes(frame.data(), std::min<size_t>(frame.size(), 64));
          gSink = dmFoq_ReFocusPreProcess(frame.data(), map.data(), mw, mh);
        } else {
          // The planar input stays borrowed until the next preprocessing.
          std::vector<uint8_t> image(3 * static_cast<size_t>(s.width) * s.height);
          in.Bytes(image.data(), std::min<size_t>(image.size(), 64));
          gSink = dmFoq_ReFocusPreProcessYCC444Sep(image.data(), map.data(), mw, mh);
          s.image.swap(image);
        }
        break;
      }
      case 5:
      case 6: {  // generation with any arguments
        const uint32_t strength = (in.U8() & 1) ? in.U32() : in.U8();
        const int32_t x = (in.U8() & 1) ? static_cast<int32_t>(in.U32()) : in.U8() % 50;
        const int32_t y = (in.U8() & 1) ? static_cast<int32_t>(in.U32()) : in.U8() % 50;
        const uint32_t mode = in.U8() % 3;
        // Small sizes: the working size is the full size, the largest output.
        const size_t planar = 3 * static_cast<size_t>(s.width) * s.height;
        std::vector<uint8_t> out(std::max<size_t>(planar, 1));
        if (in.U8() & 1)
          gSink = dmFoq_ReFocusGenYCC444Sep(out.data(), strength, x, y, mode);
        else
          gSink = dmFoq_ReFocusGen(out.data(), strength, x, y, static_cast<int32_t>(mode));
        break;
      }
      default:
        gSink = dmFoq_Close();
        break;
    }
  }
  dmFoq_Close();
  return 0;
}
