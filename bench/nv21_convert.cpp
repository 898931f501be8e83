// Software NV21 <-> planar 4:4:4 conversions at 4000 x 3000 beside the
// image-kit stand-ins (platform/image_kit.h) and libyuv's nearest routes
// (NV21ToI420 + I420ToI444; I444ToNV21), in the same run.
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/image_kit.h"
#include "resample/interleaved.h"

#ifdef DMFOQ_HAVE_LIBYUV
#include <libyuv/convert.h>
#endif

namespace {

constexpr int kW = 4000, kH = 3000;
// 12,000,000 samples: the size of one full plane, and also the offset at which the interleaved
// NV21 chroma starts.
constexpr size_t kPlane = static_cast<size_t>(kW) * kH;

// One set of buffers serves both directions: a run reads one side and overwrites the other. The
// NV21 side takes 18,000,000 bytes, the planar side 36,000,000, and each half-size chroma plane
// 3,000,000.
struct Buffers {
  std::vector<uint8_t> nv21, planar, halfU, halfV;
  Buffers() : nv21(kPlane * 3 / 2), planar(3 * kPlane), halfU(kPlane / 4), halfV(kPlane / 4) {
    // The fixed seed gives each benchmark the same bytes, so the routes are timed on equal input.
    std::mt19937 rng(1);
    for (auto& v : nv21) v = static_cast<uint8_t>(rng());
    for (auto& v : planar) v = static_cast<uint8_t>(rng());
  }
};

void ToYcc444_Ours(benchmark::State& st) {
  Buffers b;
  for (auto _ : st) {
    dmfoq::ConvertNv21ToYcc444(b.nv21.data(), b.nv21.data() + kPlane, b.planar.data(), kW, kH);
    // Makes the compiler treat the output as read, so the stores of a pass cannot be dropped.
    benchmark::ClobberMemory();
  }
}

void ToYcc444_ImageKit(benchmark::State& st) {
  Buffers b;
  uint8_t* p = b.planar.data();
  for (auto _ : st) {
    // The three destination planes lie back to back in one buffer, at offsets 0, kPlane and 2 *
    // kPlane.
    dmfoq::fcvColorYCbCr420PseudoPlanarToYCbCr444Planaru8(b.nv21.data(), b.nv21.data() + kPlane, kW,
                                                         kH, 0, 0, p, p + kPlane, p + 2 * kPlane, 0, 0, 0);
    benchmark::ClobberMemory();
  }
}

void ToNv21_Ours(benchmark::State& st) {
  Buffers b;
  for (auto _ : st) {
    dmfoq::ConvertYcc444ToNv21(b.nv21.data(), b.nv21.data() + kPlane, b.planar.data(), kW, kH);
    benchmark::ClobberMemory();
  }
}

void ToNv21_ImageKit(benchmark::State& st) {
  Buffers b;
  const uint8_t* p = b.planar.data();
  for (auto _ : st) {
    dmfoq::fcvColorYCbCr444PlanarToYCbCr420PseudoPlanaru8(p, p + kPlane, p + 2 * kPlane, kW, kH, 0, 0,
                                                         0, b.nv21.data(), b.nv21.data() + kPlane, 0, 0);
    benchmark::ClobberMemory();
  }
}

#ifdef DMFOQ_HAVE_LIBYUV
void ToYcc444_Libyuv(benchmark::State& st) {
  Buffers b;
  // The two-step route needs its own luma plane between the steps, so luma is copied twice in each
  // pass.
  std::vector<uint8_t> y(kPlane);
  uint8_t* p = b.planar.data();
  for (auto _ : st) {
    // The interleaved chroma row holds kW / 2 pairs of two bytes, hence a stride of kW, while each
    // split half-size plane has a stride of kW / 2.
    libyuv::NV21ToI420(b.nv21.data(), kW, b.nv21.data() + kPlane, kW, y.data(), kW, b.halfU.data(),
                       kW / 2, b.halfV.data(), kW / 2, kW, kH);
    libyuv::I420ToI444(y.data(), kW, b.halfU.data(), kW / 2, b.halfV.data(), kW / 2, p, kW,
                       p + kPlane, kW, p + 2 * kPlane, kW, kW, kH);
    benchmark::ClobberMemory();
  }
}

void ToNv21_Libyuv(benchmark::State& st) {
  Buffers b;
  const uint8_t* p = b.planar.data();
  for (auto _ : st) {
    // This direction needs no intermediate planes, so halfU and halfV stay unused here.
    libyuv::I444ToNV21(p, kW, p + kPlane, kW, p + 2 * kPlane, kW, b.nv21.data(), kW,
                       b.nv21.data() + kPlane, kW, kW, kH);
    benchmark::ClobberMemory();
  }
}
#endif

}  // namespace

BENCHMARK(ToYcc444_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToYcc444_ImageKit)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToNv21_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToNv21_ImageKit)->Unit(benchmark::kMicrosecond);
#ifdef DMFOQ_HAVE_LIBYUV
BENCHMARK(ToYcc444_Libyuv)->Unit(benchmark::kMicrosecond);
BENCHMARK(ToNv21_Libyuv)->Unit(benchmark::kMicrosecond);
#endif
BENCHMARK_MAIN();
