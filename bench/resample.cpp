// Plane resampling routes beside OpenCV cv::resize (INTER_AREA to reduce,
// INTER_LINEAR to enlarge, one thread) and libyuv ScalePlane / ScalePlane_16
// (kFilterBox to reduce, kFilterBilinear to enlarge), all in the same run.
// After the Google Benchmark output a table gives the medians and ours / peer
// for each peer and for the faster one. Run pinned to one core with
// repetitions, e.g. taskset -c 5 bench_resample --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "resample/resample.h"

#ifdef DMFOQ_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#ifdef DMFOQ_HAVE_LIBYUV
#include <libyuv/scale.h>
#endif

namespace {

// One size pair. The route text is a label that picks no code path, but the final table reads it
// to set the target, so "generic" has to be spelled exactly that way.
struct Case {
  const char* route;  // which of our routes the pair takes
  bool wide;          // u16 samples
  int sw, sh, dw, dh;
};

// The size pairs of the engine (the same table as the route tests).
const Case kCases[] = {
    {"by 2", false, 4000, 3000, 2000, 1500},
    {"generic", false, 2000, 1500, 1440, 1080},
    {"generic", false, 4000, 3000, 1440, 1080},
    {"by 3", false, 1440, 1080, 480, 360},
    {"by 4", false, 1920, 1080, 480, 270},
    {"by 6", false, 1920, 1080, 320, 180},
    {"5 to 4", false, 1600, 1200, 1280, 960},
    {"x3", false, 480, 360, 1440, 1080},
    {"x3", false, 640, 360, 1920, 1080},
    {"x2", false, 2000, 1500, 4000, 3000},
    {"x4", false, 480, 270, 1920, 1080},
    {"x6", false, 320, 180, 1920, 1080},
    {"3/2", false, 1280, 720, 1920, 1080},
    {"generic", false, 1440, 1080, 2000, 1500},
    {"x3", true, 480, 360, 1440, 1080},
    {"x2", true, 640, 360, 1280, 720},
    {"3/2", true, 1280, 720, 1920, 1080},
    {"9/8", true, 1280, 960, 1440, 1080},
    {"copy", true, 1440, 1080, 1440, 1080},
    {"by 3", true, 1440, 1080, 480, 360},
    {"by 2", true, 1280, 720, 640, 360},
    {"by 4", true, 1920, 1080, 480, 270},
    {"generic", true, 2000, 1500, 1440, 1080},
    {"generic", true, 1440, 1080, 2000, 1500},
};

// Equal sizes count as a reduction, so the copy case goes through DownscalePlaneU16, and the peers
// use their reducing filters for it. Both dimensions must not grow.
bool Reduces(const Case& c) { return c.dw <= c.sw && c.dh <= c.sh; }

// The name serves as registration name and as lookup key for the table, so it has to be unique per
// case: sample type, route and both sizes go in, as in "u8 by 2 4000x3000->2000x1500".
std::string Name(const Case& c) {
  char b[96];
  std::snprintf(b, sizeof b, "%s %s %dx%d->%dx%d", c.wide ? "u16" : "u8", c.route, c.sw, c.sh,
                c.dw, c.dh);
  return b;
}

template <typename T>
struct Planes {
  std::vector<T> src, dst;
  // Planes are packed without row padding, so a stride equals the width. They are allocated before
  // the timed loop.
  Planes(const Case& c) : src(static_cast<size_t>(c.sw) * c.sh), dst(static_cast<size_t>(c.dw) * c.dh) {
    std::mt19937 rng(7);
    // 8-bit samples cover the full range, 16-bit samples stay within 0 .. 1023.
    for (auto& v : src) v = static_cast<T>(sizeof(T) == 1 ? rng() & 255 : rng() & 1023);
  }
};

// T has to agree with c.wide; main makes that choice when it registers the case.
template <typename T>
void Ours(benchmark::State& st, Case c) {
  Planes<T> p(c);
  for (auto _ : st) {
    // if constexpr is needed because the branch for the other sample type would not compile with
    // these pointers.
    if constexpr (sizeof(T) == 1) {
      if (Reduces(c)) dmfoq::DownscalePlaneU8(p.dst.data(), p.src.data(), c.sw, c.sh, c.dw, c.dh);
      else dmfoq::UpscalePlaneU8(p.dst.data(), p.src.data(), c.sw, c.sh, c.dw, c.dh);
    } else {
      if (Reduces(c)) dmfoq::DownscalePlaneU16(p.dst.data(), p.src.data(), c.sw, c.sh, c.dw, c.dh);
      else dmfoq::UpscalePlaneU16(p.dst.data(), p.src.data(), c.sw, c.sh, c.dw, c.dh);
    }
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
}

#ifdef DMFOQ_HAVE_OPENCV
template <typename T>
void OpenCv(benchmark::State& st, Case c) {
  cv::setNumThreads(1);
  Planes<T> p(c);
  const int type = sizeof(T) == 1 ? CV_8UC1 : CV_16UC1;
  // Mat takes rows before columns, while cv::Size below takes width first. As dst already has the
  // size and type of the result, resize writes into p.dst and allocates no new output.
  cv::Mat src(c.sh, c.sw, type, p.src.data()), dst(c.dh, c.dw, type, p.dst.data());
  const int interp = Reduces(c) ? cv::INTER_AREA : cv::INTER_LINEAR;
  for (auto _ : st) {
    cv::resize(src, dst, cv::Size(c.dw, c.dh), 0, 0, interp);
    benchmark::DoNotOptimize(dst.data);
    benchmark::ClobberMemory();
  }
}
#endif

#ifdef DMFOQ_HAVE_LIBYUV
template <typename T>
void Libyuv(benchmark::State& st, Case c) {
  // For both sample types the strides passed below count samples, not bytes, so the plain width is
  // right for 16-bit planes too.
  Planes<T> p(c);
  const auto f = Reduces(c) ? libyuv::kFilterBox : libyuv::kFilterBilinear;
  for (auto _ : st) {
    if constexpr (sizeof(T) == 1)
      libyuv::ScalePlane(p.src.data(), c.sw, c.sw, c.sh, p.dst.data(), c.dw, c.dw, c.dh, f);
    else
      libyuv::ScalePlane_16(p.src.data(), c.sw, c.sw, c.sh, p.dst.data(), c.dw, c.dw, c.dh, f);
    benchmark::DoNotOptimize(p.dst.data());
    benchmark::ClobberMemory();
  }
}
#endif

// Collects every repetition of every benchmark, keyed by benchmark name; the
// table reports the median (run with --benchmark_repetitions, pinned to one
// core) and, beside it, the fastest repetition.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  // Adjusted real times by registered name, one entry per repetition.
  std::map<std::string, std::vector<double>> us;
  void ReportRuns(const std::vector<Run>& runs) override {
    // Aggregate rows such as mean and stddev are skipped, since the median is computed here from
    // the single repetitions.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration)
        us[r.run_name.function_name].push_back(r.GetAdjustedRealTime());
    ConsoleReporter::ReportRuns(runs);
  }
  // 0 when the benchmark did not run.
  double Median(const std::string& name) const {
    auto it = us.find(name);
    if (it == us.end() || it->second.empty()) return 0;
    // Sorts a copy, which leaves the stored times in their order of arrival.
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // An even count averages the two middle values: 10, 12, 14 and 20 give 13.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  double Min(const std::string& name) const {
    auto it = us.find(name);
    if (it == us.end() || it->second.empty()) return 0;
    return *std::min_element(it->second.begin(), it->second.end());
  }
};

}  // namespace

int main(int argc, char** argv) {
  for (const Case& c : kCases) {
    const std::string n = Name(c);
    // Registers one contender under "pair | who". The table below looks results up with the same
    // separator, so both places have to change together. The case is handed on as the extra
    // argument of the benchmark function.
    auto reg = [&](const std::string& who, auto fn) {
      benchmark::RegisterBenchmark((n + " | " + who).c_str(), fn, c)->Unit(benchmark::kMicrosecond);
    };
    // The sample type is fixed here at compile time from the run-time flag, which is why both
    // instantiations are named.
    if (c.wide) reg("ours", Ours<uint16_t>); else reg("ours", Ours<uint8_t>);
#ifdef DMFOQ_HAVE_OPENCV
    if (c.wide) reg("opencv", OpenCv<uint16_t>); else reg("opencv", OpenCv<uint8_t>);
#endif
#ifdef DMFOQ_HAVE_LIBYUV
    if (c.wide) reg("libyuv", Libyuv<uint16_t>); else reg("libyuv", Libyuv<uint8_t>);
#endif
  }
  benchmark::Initialize(&argc, argv);
  TableReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);

  std::printf("\nMedians of the repetitions in us (fastest repetition of ours in brackets);\n"
              "ratios are ours / peer, the target applies to the faster peer\n");
  std::printf("%-42s %16s %9s %9s %8s %8s %8s %7s\n", "pair", "ours", "opencv", "libyuv",
              "/opencv", "/libyuv", "/faster", "target");
  for (const Case& c : kCases) {
    const std::string n = Name(c);
    // A peer that was not built in or was filtered out yields 0, which the lines below treat as
    // absent.
    const double ours = rep.Median(n + " | ours"), cv = rep.Median(n + " | opencv");
    const double yuv = rep.Median(n + " | libyuv"), oursMin = rep.Min(n + " | ours");
    // A pair whose own benchmark did not run gets no row.
    if (ours == 0) continue;
    double best = 0;
    if (cv > 0) best = cv;
    // Keeps the faster peer that has a result: 90 and 120 give 90, and a single peer is taken as
    // it is.
    if (yuv > 0 && (best == 0 || yuv < best)) best = yuv;
    // The generic route may take up to 1.5 times as long as the faster peer, while the others must
    // at least equal it. Ours at 120 against 100 gives 1.2, which is met for generic and missed
    // for "by 2".
    const double target = std::string(c.route) == "generic" ? 1.5 : 1.0;
    const double ratio = best > 0 ? ours / best : 0;
    // Ratios without a peer print as 0.00, and with no peer at all the verdict stays empty, so
    // such a zero does not read as a target that was met.
    std::printf("%-42s %7.0f (%6.0f) %9.0f %9.0f %7.2fx %7.2fx %7.2fx %6.1fx %s\n", n.c_str(),
                ours, oursMin, cv, yuv, cv > 0 ? ours / cv : 0.0, yuv > 0 ? ours / yuv : 0.0,
                ratio, target, best > 0 ? (ratio <= target ? "met" : "MISSED") : "");
  }
  return 0;
}
