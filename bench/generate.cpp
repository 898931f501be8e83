// Generation at 4000 x 3000 after one preprocessing of the capture: planar
// output at the full size and at the working size (1080-line size in speed
// mode), normal and speed mode. The floor in the same run is a memcpy of the
// 36 MB full-size output. Counters: bytes the call allocates at its peak
// (operator new, which every per-call buffer of generation uses) and the
// process's peak resident size.
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "dmFoq.h"
#include "tests/common/synthetic_capture.h"

namespace {

std::atomic<size_t> gLiveBytes{0}, gPeakBytes{0};

void Track(size_t n) {
  const size_t now = gLiveBytes.fetch_add(n) + n;
  size_t peak = gPeakBytes.load();
  while (now > peak && !gPeakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Every allocation carries its size in front so that the delete can count it.
void* operator new(size_t n) {
  void* p = std::malloc(n + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  Track(n);
  return static_cast<char*>(p) + 16;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  gLiveBytes.fetch_sub(*reinterpret_cast<size_t*>(base));
  std::free(base);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr int kW = 4000, kH = 3000;

struct Session {
  int mode = -1;  // 0 normal, 1 speed
  testcapture::Capture capture;
  std::vector<uint8_t> image;

  void Prepare(int speed) {
    if (mode == speed) return;
    if (capture.width == 0) capture = testcapture::MakeTwoPlaneCapture(kW, kH, 480, 360, 7);
    const std::vector<uint8_t> record = testcapture::PlainRecordV1();
    dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), kW, kH, nullptr, 0);
    if (speed) dmFoq_SpeedMode_Set(1);
    image = capture.ycc444;
    dmFoq_ReFocusPreProcessYCC444Sep(image.data(), capture.disparity.data(), capture.mapWidth,
                                     capture.mapHeight);
    mode = speed;
  }
};

Session gBench;

size_t MaxRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<size_t>(u.ru_maxrss) * 1024;
}

// state.range(0): speed mode; state.range(1): outMode (0 full size, 1 working size).
void BM_Generate(benchmark::State& state) {
  gBench.Prepare(static_cast<int>(state.range(0)));
  const uint32_t outMode = static_cast<uint32_t>(state.range(1));
  std::vector<uint8_t> out(3 * static_cast<size_t>(kW) * kH);
  const size_t base = gLiveBytes.load();
  gPeakBytes.store(base);
  uint32_t status = 0;
  for (auto _ : state) {
    status |= dmFoq_ReFocusGenYCC444Sep(out.data(), 220, kW / 6, kH / 2, outMode);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (status != DMFOQ_OK) state.SkipWithError("generation failed");
  state.counters["call_peak_MB"] = static_cast<double>(gPeakBytes.load() - base) / 1e6;
  state.counters["maxrss_MB"] = static_cast<double>(MaxRssBytes()) / 1e6;
}
BENCHMARK(BM_Generate)
    ->ArgNames({"speed", "outMode"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: one copy of the 36 MB full-size output.
void BM_MemcpyFullOutput(benchmark::State& state) {
  const size_t n = 3 * static_cast<size_t>(kW) * kH;
  std::vector<uint8_t> src(n, 1), dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(n));
}
BENCHMARK(BM_MemcpyFullOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
