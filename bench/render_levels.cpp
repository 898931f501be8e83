// Level blurs and the whole level pyramid, with OpenCV's filter2D (a
// normalised disc of the same radius on the same 8-bit plane, one thread)
// as the peer of each blur. After the runs a table gives each blur's time
// beside the peer's at the same level and width, and their ratio (target:
// ours / peer <= 1 / 3 at level 4, radius 8). Run pinned to one core, e.g.
// taskset -c 1 bench_render_levels --benchmark_filter=Blur|Disc
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "api/capture_parameters.h"
#include "api/session_state.h"
#include "render/blur_disc.h"
#include "render/blur_pattern.h"
#include "render/division_tables.h"
#include "render/gamma_tables.h"
#include "render/highlight_analysis.h"
#include "render/level_kernels.h"
#include "render/level_pyramid.h"
#include "render/level_storage.h"
#include "resample/resample.h"

#ifdef DMFOQ_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace dmfoq;

// kernel: -1 disc, 0 .. 2 pattern shapes.
void BuildTables(int kernel) {
  // Drops the tables of the previous run first, since the kernel kind and shape may change between
  // runs.
  ReleaseLevelResources();
  // A step of 2 per level puts level 4 at radius 8, which is the size passed to the kernel
  // builders below and the largest radius of the peer.
  gSession.LevelStep = 2;
  gSession.SceneClass = kSceneMiddle;
  if (kernel < 0) {
    BuildDiscKernels(8);
    BuildDiscDivisionTables();
  } else {
    // The shape has to be selected before the kernels are built from it.
    SelectBokehPattern(static_cast<uint32_t>(kernel));
    BuildPatternKernels(8);
    BuildPatternDivisionTables();
  }
}

// Synthetic input and output planes of one size. The constructor fills everything, so a benchmark
// can build it before its timed loop and pay for no set-up inside it.
struct Planes {
  int w, h;
  std::vector<uint8_t> y, cb, cr, mask, outY, outCb, outCr;
  std::vector<uint16_t> yLin, weight, gain;
  Planes(int width, int height) : w(width), h(height) {
    const size_t n = static_cast<size_t>(w) * h;
    // The fixed seed makes planes of equal size identical in every benchmark, so ours and the peer
    // filter the same luma.
    std::mt19937 rng(7);
    y.resize(n);
    cb.resize(n);
    cr.resize(n);
    for (size_t i = 0; i < n; ++i) {
      y[i] = static_cast<uint8_t>(rng());
      cb[i] = static_cast<uint8_t>(rng());
      cr[i] = static_cast<uint8_t>(rng());
    }
    mask.assign(n, 0);
    // The step of 97 does not divide the row length, so the highlights do not line up in columns:
    // at width 480 the first row has them at 0, 97, 194, 291 and 388, and the next one falls at
    // column 5 of the second row.
    for (size_t i = 0; i < n; i += 97) mask[i] = 255;  // about 1% highlights
    weight.assign(n, 1);
    gain.assign(n, 1);
    // The same pixels that are set in the mask get weight and gain 20 against 1 elsewhere, so the
    // three planes agree on where the highlights are.
    for (size_t i = 0; i < n; i += 97) weight[i] = gain[i] = 20;
    yLin.resize(n);
    // Must follow the filling of y, because the linear plane is derived from it.
    GammaExpandPlane(y.data(), yLin.data(), n);
    outY.resize(n);
    outCb.resize(n);
    outCr.resize(n);
  }
};

// Args: kernel (-1 disc, 0 .. 2 shapes), level, width (height 360).
void BM_LevelBlur(benchmark::State& state) {
  const int kernel = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  BuildTables(kernel);
  Planes p(static_cast<int>(state.range(2)), 360);
  // Both blurs share one signature, so the choice is made once, outside the timed loop.
  auto blur = kernel < 0 ? BlurLevelDisc : BlurLevelPattern;
  for (auto _ : state) {
    blur(p.yLin.data(), p.cb.data(), p.cr.data(), p.outY.data(), p.outCb.data(), p.outCr.data(),
         p.weight.data(), p.gain.data(), p.mask.data(), p.w, p.h, level);
    benchmark::ClobberMemory();
  }
  // Items are pixels, so the reported rate can be compared across the two widths. The 64-bit
  // iteration count comes first and keeps the product from overflowing an int.
  state.SetItemsProcessed(state.iterations() * p.w * p.h);
  ReleaseLevelResources();
}

// Registers 4 kernels x 4 levels x 2 widths = 32 runs. Finalize walks the same three ranges to
// find the results, so a change here has to be made there too.
void BlurArgs(benchmark::internal::Benchmark* b) {
  for (int kernel = -1; kernel <= 2; ++kernel) {
    for (int level = 1; level <= 4; ++level) {
      for (int width : {480, 640}) b->Args({kernel, level, width});
    }
  }
}
BENCHMARK(BM_LevelBlur)
    ->Apply(BlurArgs)
    ->ArgNames({"kernel", "level", "w"})
    ->Unit(benchmark::kMicrosecond);

#ifdef DMFOQ_HAVE_OPENCV
// Peer: cv::filter2D with the normalised disc of radius 2 level, one thread.
void BM_OpenCvDiscFilter(benchmark::State& state) {
  cv::setNumThreads(1);
  // Level 4 gives r = 8 and a 17 x 17 kernel.
  const int r = 2 * static_cast<int>(state.range(0));
  Planes p(static_cast<int>(state.range(1)), 360);
  cv::Mat kernel(2 * r + 1, 2 * r + 1, CV_32F, cv::Scalar(0));
  int pixels = 0;
  for (int dy = -r; dy <= r; ++dy) {
    // Half width of the disc row at height dy, with the radius taken as r + 0.5. For r = 2 the
    // rows dy = 0 and 1 get sqrt(6.25) and sqrt(5.25), both cut to 2, and dy = 2 gets sqrt(2.25),
    // cut to 1, so the disc has 5 + 5 + 5 + 3 + 3 = 21 pixels.
    const int hw = static_cast<int>(std::floor(std::sqrt((r + 0.5) * (r + 0.5) - dy * dy)));
    for (int dx = -hw; dx <= hw; ++dx) {
      kernel.at<float>(dy + r, dx + r) = 1.0f;
      ++pixels;
    }
  }
  // Makes the weights sum to 1, so a flat area keeps its value.
  kernel /= pixels;
  // Both Mats wrap the vectors without copying, so p has to outlive them. Only luma is filtered
  // here, whereas a level blur call also handles both chroma planes and the highlight weights.
  cv::Mat src(p.h, p.w, CV_8U, p.y.data()), dst(p.h, p.w, CV_8U, p.outY.data());
  for (auto _ : state) {
    cv::filter2D(src, dst, -1, kernel);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * p.w * p.h);
}
BENCHMARK(BM_OpenCvDiscFilter)
    ->ArgsProduct({{1, 2, 3, 4}, {480, 640}})
    ->ArgNames({"level", "w"})
    ->Unit(benchmark::kMicrosecond);
#endif

// Args: speed mode (0 / 1), kernel. 1440 x 1080 working, 480 x 360 analysis.
void BM_LevelPyramid(benchmark::State& state) {
  const bool speed = state.range(0) != 0;
  const int kernel = static_cast<int>(state.range(1));
  BuildTables(kernel);
  constexpr int w = 480, h = 360, workW = 1440, workH = 1080;
  const size_t n = static_cast<size_t>(w) * h, workN = static_cast<size_t>(workW) * workH;
  Planes p(w, h);
  // The three analysis planes are packed one after another, which gives the offsets n and 2 * n
  // used in the render call.
  std::vector<uint8_t> small(3 * n);
  std::copy(p.y.begin(), p.y.end(), small.begin());
  std::copy(p.cb.begin(), p.cb.end(), small.begin() + n);
  std::copy(p.cr.begin(), p.cr.end(), small.begin() + 2 * n);
  std::vector<uint16_t> distance(n, 900);
  std::vector<uint8_t> edges(n, 0);
  // A scene of two depths: a rectangle of 180 x 160 pixels at distance 200 on a background of 900.
  for (int y = 100; y < 260; ++y) {
    for (int x = 150; x < 330; ++x) distance[y * w + x] = 200;
  }
  // Marks the columns just outside the rectangle's left and right sides, 149 and 330, from one row
  // above it to one row below. Its top and bottom sides stay unmarked.
  for (int y = 99; y <= 260; ++y) {
    edges[y * w + 149] = edges[y * w + 330] = 255;
  }
  CountHighlightCoverage(p.mask.data(), w, h);
  DilateDepthEdgeMasks(edges.data(), w, h);
  // Three planes of the working size, although the allocation call is given the pixel count of one
  // plane.
  std::vector<uint8_t> work(3 * workN, 128);
  AllocateLevelImages(work.data(), static_cast<uint32_t>(workN));
  // The normal and the fast pyramid take the same arguments, so both modes are timed on identical
  // input.
  auto render = speed ? RenderLevelPyramidFast : RenderLevelPyramid;
  for (auto _ : state) {
    render(small.data(), small.data() + n, small.data() + 2 * n, workW, workH, w, h,
           distance.data(), 10, p.mask.data(), kernel < 0 ? 0 : 1);
  }
  // Done while the work buffer handed to AllocateLevelImages still exists.
  ReleaseLevelResources();
}
BENCHMARK(BM_LevelPyramid)
    ->ArgsProduct({{0, 1}, {-1, 0}})
    ->ArgNames({"speed", "kernel"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Console output plus the ours / peer table of the level blurs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colour is used only when stdout is a terminal, which keeps escape codes out of redirected
  // output.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    // Single runs, or with --benchmark_report_aggregates_only only the
    // median of the repetitions.
    for (const Run& run : runs) {
      // A failed run has no usable time and would distort the median.
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) {
        // The time comes in the unit of the benchmark, microseconds for both blurs. Repetitions
        // share one name and so gather in one list.
        times_[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
      } else if (run.aggregate_name == "median") {
        medians_[run.run_name.str()] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    bool blurs = false;
    // rfind with position 0 tests for a prefix. The table is left out when the filter selected no
    // level blur, even if the peer ran.
    for (const auto& entry : times_) blurs |= entry.first.rfind("BM_LevelBlur/", 0) == 0;
    for (const auto& entry : medians_) blurs |= entry.first.rfind("BM_LevelBlur/", 0) == 0;
    if (!blurs) return;
    static const char* const kKernels[] = {"disc", "heart", "star5", "star6"};
    std::FILE* out = stdout;
    std::fprintf(out, "\nLevel blurs against cv::filter2D, median CPU time (us)\n");
    std::fprintf(out, "%-6s %5s %4s %9s %9s %9s %s\n", "kernel", "level", "w", "ours", "peer",
                 "ours/peer", "peer/ours");
    for (int kernel = -1; kernel <= 2; ++kernel) {
      for (int level = 1; level <= 4; ++level) {
        for (int w : {480, 640}) {
          // The key has to match the name the library builds from ArgNames, such as
          // BM_LevelBlur/kernel:-1/level:4/w:480. A renamed argument would make the lookup return
          // 0 and the row vanish.
          const double ours = Median("BM_LevelBlur/kernel:" + std::to_string(kernel) +
                                     "/level:" + std::to_string(level) + "/w:" +
                                     std::to_string(w));
          // The peer's name has no kernel, so the pattern shapes are measured against the same
          // disc.
          const double peer = Median("BM_OpenCvDiscFilter/level:" + std::to_string(level) +
                                     "/w:" + std::to_string(w));
          if (ours <= 0) continue;
          // Without a peer time there is nothing to divide by, so the row shows only our time.
          if (peer <= 0) {
            std::fprintf(out, "%-6s %5d %4d %9.0f %9s\n", kKernels[kernel + 1], level, w, ours,
                         "-");
            continue;
          }
          // Only level 4 is judged: with ours at 100 us, a peer at 300 meets the target and one at
          // 299 misses it.
          std::fprintf(out, "%-6s %5d %4d %9.0f %9.0f %9.2f %9.2f%s\n", kKernels[kernel + 1],
                       level, w, ours, peer, ours / peer, peer / ours,
                       level == 4 ? (peer >= 3 * ours ? "  target met" : "  target missed") : "");
        }
      }
    }
  }

 private:
  // Prefers the median computed by the library and otherwise takes it from the collected
  // repetitions; 0 means the benchmark has no result. For an even count this is the upper middle
  // value, for example the third of four.
  double Median(const std::string& name) const {
    auto m = medians_.find(name);
    if (m != medians_.end()) return m->second;
    auto it = times_.find(name);
    if (it == times_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Stops on a mistyped flag before any benchmark is run.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
