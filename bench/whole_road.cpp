// The whole road a camera application walks for one 4000 x 3000 capture with
// a 480 x 360 disparity map: dmFoq_Init, preprocessing, ten generating calls
// at different focus points, dmFoq_Close. Normal and speed mode, full-size and
// working-size output, planar 4:4:4 and NV21 entry points. Only the public
// header is used, as a caller would.
//
// Eight roads per case, after one warm-up road. The reported time is the
// whole road without the floor's copies. Counters (means over the roads):
//   init_ms, prep_ms, close_ms;
//   gen_ms, gen_min_ms  mean and fastest of the generating calls;
//   out_MB      bytes one generating call writes;
//   copy_ms, copy_min_ms  the floor, measured in the same run right after
//               each generating call: an 8-thread memcpy of out_MB into the
//               caller's output buffer (mean and fastest);
//   gen_per_copy  gen_ms / copy_ms;
//   prep_peak_MB, gen_peak_MB  the most resident memory the road held above
//               what the process had before dmFoq_Init, during preprocessing
//               and during the generating calls (the kernel's high-water mark,
//               reset before each phase); the caller's own input, map and
//               output buffers are resident before and do not count;
//   after_close_MB  resident memory left above that base after dmFoq_Close.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "dmFoq.h"

namespace {

constexpr int kW = 4000, kH = 3000, kMapW = 480, kMapH = 360;
constexpr int kCopyThreads = 8;
constexpr uint32_t kStrength = 200;

// ---- The capture: a textured near box in front of a far background. ----

uint32_t Hash(uint32_t x, uint32_t y) {
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

bool InNearBox(double fx, double fy) { return fx >= 0.15 && fx < 0.50 && fy >= 0.20 && fy < 0.85; }

struct Capture {
  std::vector<uint8_t> planar, nv21;
  std::vector<uint16_t> map;

  Capture() {
    const size_t n = static_cast<size_t>(kW) * kH;
    planar.resize(3 * n);
    uint8_t* Y = planar.data();
    uint8_t* Cb = Y + n;
    uint8_t* Cr = Cb + n;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        const uint32_t h = Hash(x, y);
        if (InNearBox((x + 0.5) / kW, (y + 0.5) / kH)) {
          // Checkerboard with noise: detail that a blur visibly removes.
          const int base = (((x / 75) + (y / 75)) & 1) ? 200 : 70;
          Y[i] = static_cast<uint8_t>(base + static_cast<int>(h % 31) - 15);
          Cb[i] = 110;
          Cr[i] = 170;
        } else {
          Y[i] = static_cast<uint8_t>(40 + (30 * y) / kH + h % 24);
          Cb[i] = static_cast<uint8_t>(140 + (10 * x) / kW);
          Cr[i] = 120;
        }
      }
    // Point lights on the background, the highlights the bokeh shapes.
    for (uint32_t k = 0; k < 24; ++k) {
      const int cx = static_cast<int>((0.58 + 0.38 * (Hash(k, 1) & 255) / 255.0) * kW);
      const int cy = static_cast<int>((0.08 + 0.84 * (Hash(k, 2) & 255) / 255.0) * kH);
      for (int y = cy - 18; y <= cy + 18; ++y)
        for (int x = cx - 18; x <= cx + 18; ++x)
          if (x >= 0 && y >= 0 && x < kW && y < kH && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 324)
            Y[static_cast<size_t>(y) * kW + x] = 250;
    }
    // NV21: luma, then (V, U) of the top-left sample of each 2 x 2 block.
    nv21.resize(n + n / 2);
    std::memcpy(nv21.data(), Y, n);
    for (int y = 0; y < kH; y += 2)
      for (int x = 0; x < kW; x += 2) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        nv21[n + static_cast<size_t>(y / 2) * kW + x] = Cr[i];
        nv21[n + static_cast<size_t>(y / 2) * kW + x + 1] = Cb[i];
      }
    // Depth step: near box at disparity 16, background at 2 (1/8-pixel
    // units), and a few invalid samples for preprocessing to fill.
    map.resize(static_cast<size_t>(kMapW) * kMapH);
    for (int y = 0; y < kMapH; ++y)
      for (int x = 0; x < kMapW; ++x) {
        uint16_t d = InNearBox((x + 0.5) / kMapW, (y + 0.5) / kMapH) ? 128 : 16;
        if ((Hash(x * 7 + 3, y * 5 + 1) & 255) == 0) d = 1023;
        map[static_cast<size_t>(y) * kMapW + x] = d;
      }
  }
};

Capture& TheCapture() {
  static Capture c;
  return c;
}

// A plain 464-byte version 1 calibration record: camera A at the origin,
// camera B one centimetre along x, identity intrinsics; focal length 3.5 mm,
// pixel pitch 0.00112 mm at a calibration width of 4208 pixels.
std::vector<uint8_t> PlainRecordV1() {
  std::vector<uint8_t> r(464, 0);
  auto put = [&](size_t offset, float v) { std::memcpy(&r[offset], &v, 4); };
  const float a[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  const float b[12] = {1, 0, 0, -1.0f, 0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) {
    put(36 + 4 * i, a[i]);
    put(268 + 4 * i, b[i]);
  }
  r[320] = 4208 & 0xFF;
  r[321] = 4208 >> 8;
  put(324, 0.00112f);
  put(336, 3.5f);
  put(340, 400.0f);
  return r;
}

// Ten focus points over near box, background and the depth edge.
constexpr double kFocus[10][2] = {{0.30, 0.50}, {0.75, 0.30}, {0.20, 0.30}, {0.90, 0.90},
                                  {0.45, 0.80}, {0.60, 0.10}, {0.50, 0.50}, {0.10, 0.95},
                                  {0.85, 0.55}, {0.35, 0.25}};

// ---- Resident memory ----

// Resets the kernel's resident high-water mark to the current resident size.
bool ResetPeakResident() {
  std::ofstream f("/proc/self/clear_refs");
  f << "5";
  f.flush();
  return static_cast<bool>(f);
}

// A "VmXXX:" line of /proc/self/status in bytes.
size_t StatusBytes(const char* key) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const size_t keyLength = std::strlen(key);
  while (std::getline(f, line))
    if (line.compare(0, keyLength, key) == 0) return std::stoull(line.substr(keyLength)) * 1024;
  return 0;
}

size_t ResidentBytes() { return StatusBytes("VmRSS:"); }
size_t PeakResidentBytes() { return StatusBytes("VmHWM:"); }

double MB(double bytes) { return bytes / 1e6; }

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The floor: the output bytes copied by kCopyThreads threads. The workers
// sleep between copies rather than spin (as an OpenMP team would), so that
// they take no processor time from the library's own threads.
class CopyPool {
 public:
  CopyPool() {
    for (int i = 1; i < kCopyThreads; ++i) workers_.emplace_back([this, i] { Work(i); });
  }
  ~CopyPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
  }

  void Copy(uint8_t* dst, const uint8_t* src, size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      dst_ = dst;
      src_ = src;
      n_ = n;
      pending_ = kCopyThreads - 1;
      ++round_;
    }
    wake_.notify_all();
    CopyPart(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void CopyPart(int part) {
    const size_t begin = n_ * part / kCopyThreads, end = n_ * (part + 1) / kCopyThreads;
    std::memcpy(dst_ + begin, src_ + begin, end - begin);
  }
  void Work(int part) {
    uint64_t seen = 0;
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || round_ != seen; });
        if (stop_) return;
        seen = round_;
      }
      CopyPart(part);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint8_t* dst_ = nullptr;
  const uint8_t* src_ = nullptr;
  size_t n_ = 0;
  int pending_ = 0;
  uint64_t round_ = 0;
  bool stop_ = false;
};

size_t OutputBytes(bool nv21, bool workingSize) {
  // At 4000 x 3000 the working size is 1440 x 1080 in both modes (the
  // 1080-line size in speed mode); outMode 0 gives the full size.
  const size_t w = workingSize ? 1440 : kW, h = workingSize ? 1080 : kH;
  return nv21 ? w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2) : 3 * w * h;
}

// state.range(0): speed mode; range(1): outMode; range(2): NV21 entry points.
void BM_WholeRoad(benchmark::State& state) {
  const bool speed = state.range(0) != 0;
  const uint32_t outMode = static_cast<uint32_t>(state.range(1));
  const bool nv21 = state.range(2) != 0;
  Capture& c = TheCapture();
  const std::vector<uint8_t> record = PlainRecordV1();
  const size_t outBytes = OutputBytes(nv21, outMode == 1);
  // The caller's buffers, resident before the road starts.
  std::vector<uint8_t> out(outBytes, 0), copySource(outBytes, 0x5A);
  std::vector<uint8_t> image = c.planar;  // borrowed by the planar entry point
  CopyPool copyPool;

  double initMs = 0, prepMs = 0, genMs = 0, closeMs = 0, copyMs = 0;
  double genMin = 1e30, copyMin = 1e30;
  double prepPeak = 0, genPeak = 0, afterClose = 0;
  bool peakReset = true;
  uint32_t status = 0;
  for (auto _ : state) {
    malloc_trim(0);  // freed memory of the previous road goes back to the system
    const double base = static_cast<double>(ResidentBytes());
    peakReset &= ResetPeakResident();

    auto t = Clock::now();
    status |= dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), kW, kH, nullptr, 0);
    if (speed) status |= dmFoq_SpeedMode_Set(1);
    const double init = MsSince(t);

    t = Clock::now();
    status |= nv21 ? dmFoq_ReFocusPreProcess(c.nv21.data(), c.map.data(), kMapW, kMapH)
                   : dmFoq_ReFocusPreProcessYCC444Sep(image.data(), c.map.data(), kMapW, kMapH);
    const double prep = MsSince(t);
    prepPeak += static_cast<double>(PeakResidentBytes()) - base;

    peakReset &= ResetPeakResident();
    double gen = 0;
    for (const auto& f : kFocus) {
      const int32_t fx = static_cast<int32_t>(f[0] * kW), fy = static_cast<int32_t>(f[1] * kH);
      t = Clock::now();
      status |= nv21 ? dmFoq_ReFocusGen(out.data(), kStrength, fx, fy, static_cast<int32_t>(outMode))
                     : dmFoq_ReFocusGenYCC444Sep(out.data(), kStrength, fx, fy, outMode);
      const double call = MsSince(t);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
      // The floor right after each call, so that both see the same machine:
      // the same bytes into the same buffer. Not part of the road's time.
      t = Clock::now();
      copyPool.Copy(out.data(), copySource.data(), outBytes);
      const double copy = MsSince(t);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
      gen += call;
      copyMs += copy;
      genMin = std::min(genMin, call);
      copyMin = std::min(copyMin, copy);
    }
    genPeak += static_cast<double>(PeakResidentBytes()) - base;

    t = Clock::now();
    status |= dmFoq_Close();
    const double close = MsSince(t);
    malloc_trim(0);
    afterClose += static_cast<double>(ResidentBytes()) - base;

    state.SetIterationTime((init + prep + gen + close) / 1000);
    initMs += init;
    prepMs += prep;
    genMs += gen;
    closeMs += close;
  }
  if (status != DMFOQ_OK) state.SkipWithError("a library call failed");
  if (!peakReset) state.SkipWithError("cannot reset the resident high-water mark");
  const double roads = static_cast<double>(state.iterations());
  const double calls = roads * std::size(kFocus);
  state.counters["init_ms"] = initMs / roads;
  state.counters["prep_ms"] = prepMs / roads;
  state.counters["gen_ms"] = genMs / calls;
  state.counters["gen_min_ms"] = genMin;
  state.counters["close_ms"] = closeMs / roads;
  state.counters["out_MB"] = MB(static_cast<double>(outBytes));
  state.counters["copy_ms"] = copyMs / calls;
  state.counters["copy_min_ms"] = copyMin;
  state.counters["gen_per_copy"] = genMs / copyMs;
  state.counters["prep_peak_MB"] = MB(prepPeak / roads);
  state.counters["gen_peak_MB"] = MB(genPeak / roads);
  state.counters["after_close_MB"] = MB(afterClose / roads);
}
BENCHMARK(BM_WholeRoad)
    ->ArgNames({"speed", "outMode", "nv21"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // One road before the measured ones: the capture is built and the thread
  // pools, thread stacks and allocator arenas the first road leaves behind
  // are in place, so that no case pays for them.
  Capture& c = TheCapture();
  const std::vector<uint8_t> record = PlainRecordV1();
  std::vector<uint8_t> image = c.planar, out(image.size());
  dmFoq_Init(record.data(), static_cast<uint32_t>(record.size()), kW, kH, nullptr, 0);
  dmFoq_ReFocusPreProcessYCC444Sep(image.data(), c.map.data(), kMapW, kMapH);
  dmFoq_ReFocusGenYCC444Sep(out.data(), kStrength, kW / 3, kH / 2, 0);
  dmFoq_Close();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
