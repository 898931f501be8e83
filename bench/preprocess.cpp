// Preprocessing of a 4000 x 3000 capture with a 480 x 360 two-plane map,
// NV21 and planar input, normal and speed mode. The floor in the same run is
// a memcpy of the 36 MB planar input.
// Counters: call_peak_MB, the most heap the call held at once beyond what was
// in use before it (every allocation counts: the library's operator new and
// malloc blocks alike, through the malloc family replaced below); held_MB,
// what the session keeps between captures (input copy, half image, maps,
// level images and tables); and maxrss_MB, the process's peak resident size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "dmFoq.h"
#include "render/level_storage.h"

// ---- Heap accounting: the malloc family forwarded to glibc, counted. ----
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gPeakBytes{0};

inline void* Counted(void* p) {
  if (p) {
    const int64_t live = gLiveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) +
                         static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = gPeakBytes.load(std::memory_order_relaxed);
    while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
    }
  }
  return p;
}
inline void Uncount(void* p) {
  if (p) gLiveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
}
}  // namespace

extern "C" {
void* malloc(size_t n) { return Counted(__libc_malloc(n)); }
void* calloc(size_t n, size_t m) { return Counted(__libc_calloc(n, m)); }
void free(void* p) {
  Uncount(p);
  __libc_free(p);
}
void* realloc(void* p, size_t n) {
  Uncount(p);
  return Counted(__libc_realloc(p, n));
}
void* memalign(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
void* aligned_alloc(size_t a, size_t n) { return Counted(__libc_memalign(a, n)); }
int posix_memalign(void** out, size_t a, size_t n) {
  void* p = Counted(__libc_memalign(a, n));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

namespace {

using namespace dmfoq;

constexpr int kW = 4000, kH = 3000, kMapW = 480, kMapH = 360;

struct Capture {
  std::vector<uint8_t> planar, nv21;
  std::vector<uint16_t> map;
  Capture() {
    const size_t n = static_cast<size_t>(kW) * kH;
    std::mt19937 rng(1);
    planar.resize(3 * n);
    for (size_t i = 0; i < n; ++i) planar[i] = static_cast<uint8_t>(40 + rng() % 160);
    for (size_t i = n; i < 3 * n; ++i) planar[i] = static_cast<uint8_t>(100 + rng() % 56);
    for (int k = 0; k < 6; ++k) planar[(rng() % kH) * kW + kW / 2 + rng() % (kW / 2)] = 255;
    nv21.resize(n + n / 2);
    std::memcpy(nv21.data(), planar.data(), n);
    for (int y = 0; y < kH; y += 2)
      for (int x = 0; x < kW; x += 2) {
        nv21[n + (y / 2) * kW + x] = planar[2 * n + static_cast<size_t>(y) * kW + x];
        nv21[n + (y / 2) * kW + x + 1] = planar[n + static_cast<size_t>(y) * kW + x];
      }
    map.assign(static_cast<size_t>(kMapW) * kMapH, 48);
    for (int y = 0; y < kMapH; ++y)
      for (int x = 0; x < kMapW / 3; ++x) map[y * kMapW + x] = 96;
  }
};

Capture& TheCapture() {
  static Capture c;
  return c;
}

// The session as an opened 4000 x 3000 session holds it.
void OpenSession(bool speed) {
  ReleaseInputImage();
  ReleaseLevelResources();
  SessionState& s = gSession;
  s.fullWidth = kW;
  s.fullHeight = kH;
  s.isFourByThree = 1;
  s.calibrationWidth = 4208;
  s.focalLength = 3.5f;
  s.pixelPitch = 0.00112f;
  s.StereoBaselineScaled = 100.0f;
  s.speedMode = speed ? 1 : 0;
  ClassifySceneBrightness(&s.maxBlur, &s.highlightPercent, &s.highlightWeight, 1000);
}

void CloseSession() {
  ReleaseInputImage();
  ReleaseLevelResources();
  gSession.distanceMap = {};
  gSession.depthEdgeMask = {};
  gSession.halfImage = {};
}

size_t MaxRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;
}

void BM_MemcpyInput(benchmark::State& state) {
  const std::vector<uint8_t>& src = TheCapture().planar;
  std::vector<uint8_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * src.size()));
}
BENCHMARK(BM_MemcpyInput)->Unit(benchmark::kMillisecond)->UseRealTime();

// state.range(0): NV21 input; state.range(1): speed mode.
void BM_Preprocess(benchmark::State& state) {
  Capture& c = TheCapture();
  const bool nv21 = state.range(0) != 0;
  OpenSession(state.range(1) != 0);
  const int64_t before = gLiveBytes.load();
  // One call first, so every measured call also releases a previous capture.
  uint32_t status = nv21 ? dmFoq_ReFocusPreProcess(c.nv21.data(), c.map.data(), kMapW, kMapH)
                         : dmFoq_ReFocusPreProcessYCC444Sep(c.planar.data(), c.map.data(), kMapW,
                                                            kMapH);
  int64_t peak = 0;
  for (auto _ : state) {
    const int64_t base = gLiveBytes.load();
    gPeakBytes.store(base);
    status |= nv21 ? dmFoq_ReFocusPreProcess(c.nv21.data(), c.map.data(), kMapW, kMapH)
                   : dmFoq_ReFocusPreProcessYCC444Sep(c.planar.data(), c.map.data(), kMapW,
                                                      kMapH);
    peak = std::max(peak, gPeakBytes.load() - base);
  }
  if (status != DMFOQ_OK) state.SkipWithError("preprocessing failed");
  state.counters["call_peak_MB"] = static_cast<double>(peak) / 1e6;
  state.counters["held_MB"] = static_cast<double>(gLiveBytes.load() - before) / 1e6;
  state.counters["maxrss_MB"] = static_cast<double>(MaxRssBytes()) / 1e6;
  CloseSession();
}
BENCHMARK(BM_Preprocess)
    ->ArgNames({"nv21", "speed"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
