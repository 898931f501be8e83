// dmfoq-refocus: refocus a capture on the desktop through the library's C API.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "calib_v1.h"
#include "contact_sheet.h"
#include "dmFoq.h"
#include "image_io.h"
#include "options.h"
#include "output_size.h"
#include "scene.h"
#include "status_text.h"
#include "ycbcr.h"

namespace refocus {
namespace {

constexpr int kExitBadInput = 2;

using Clock = std::chrono::steady_clock;

// Progress lines on stderr, shown once a run has taken more than a second.
class Progress {
 public:
  void Step(const std::string& what) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    if (elapsed > 1.0) std::fprintf(stderr, "[%5.1f s] %s\n", elapsed, what.c_str());
  }

 private:
  Clock::time_point start_ = Clock::now();
};

double MillisecondsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Capture {
  int width = 0, height = 0;
  std::vector<uint8_t> ycc444;
  Map16 map;
};

struct Session {
  const Options& options;
  const Capture& capture;
  std::vector<uint8_t> nv21;  // NV21 copy of the input when --nv21 is used
};

// Reports a failed library call: names the call and the status's meaning.
bool Check(uint32_t status, const std::string& call) {
  if (status == DMFOQ_OK) return true;
  std::fprintf(stderr, "dmfoq-refocus: %s failed: %s\n", call.c_str(), DescribeStatus(status).c_str());
  return false;
}

bool OpenSession(const Options& o, const Capture& c) {
  std::vector<uint8_t> calib, key;
  std::string error;
  if (!o.calib.empty()) {
    if (!ReadFileBytes(o.calib, &calib, &error)) return std::fprintf(stderr, "dmfoq-refocus: --calib: %s\n", error.c_str()), false;
  } else {
    calib = BuildPlainRecordV1(o.camera);
  }
  if (!o.key.empty() && !ReadFileBytes(o.key, &key, &error))
    return std::fprintf(stderr, "dmfoq-refocus: --key: %s\n", error.c_str()), false;
  if (!Check(dmFoq_Init(calib.empty() ? nullptr : calib.data(), static_cast<uint32_t>(calib.size()),
                        c.width, c.height, key.empty() ? nullptr : key.data(),
                        static_cast<int32_t>(key.size())),
             o.calib.empty() ? "dmFoq_Init" : "dmFoq_Init with --calib " + o.calib))
    return false;
  if (o.thresholds && !Check(dmFoq_PV_Para1_Set((*o.thresholds)[0], (*o.thresholds)[1],
                                                (*o.thresholds)[2], (*o.thresholds)[3]),
                             "--thresholds"))
    return false;
  if (o.highlights) {
    const auto& h = *o.highlights;
    if (!Check(dmFoq_PV_Para2_Set(h[0], h[1], h[2], h[3], h[4], h[5]), "--highlights")) return false;
  }
  if (o.exposure) {
    const auto& e = *o.exposure;
    if (!Check(dmFoq_ExposureInfo_Set(e[0], e[1], static_cast<int32_t>(e[2])), "--exposure"))
      return false;
  }
  if (o.pattern && !Check(dmFoq_PatternType_Set(*o.pattern), "--pattern")) return false;
  if (o.speed) dmFoq_SpeedMode_Set(1);
  return true;
}

// Preprocessing; the virtual f-number applies to one capture, so it is set
// before every preprocessing.
bool Preprocess(Session& s, double* ms) {
  if (s.options.fNumber && !Check(dmFoq_VirtualCamPara_Set(*s.options.fNumber), "--fnumber"))
    return false;
  const Capture& c = s.capture;
  const auto t = Clock::now();
  uint32_t status;
  if (s.options.nv21) {
    s.nv21 = Ycc444ToNv21(c.ycc444.data(), c.width, c.height);
    status = dmFoq_ReFocusPreProcess(s.nv21.data(), c.map.values.data(), c.map.width, c.map.height);
  } else {
    status = dmFoq_ReFocusPreProcessYCC444Sep(const_cast<uint8_t*>(c.ycc444.data()),
                                              c.map.values.data(), c.map.width, c.map.height);
  }
  *ms = MillisecondsSince(t);
  return Check(status, s.options.nv21 ? "dmFoq_ReFocusPreProcess" : "dmFoq_ReFocusPreProcessYCC444Sep");
}

struct Rendered {
  int width = 0, height = 0;
  std::vector<uint8_t> ycc444;  // planar output (NV21 output is expanded)
  std::vector<uint8_t> raw;     // the bytes the library wrote
};

bool Generate(const Session& s, Point focus, bool workingSize, Rendered* out, double* ms) {
  const Capture& c = s.capture;
  const Size size = OutputSize(c.width, c.height, workingSize, s.options.speed);
  out->width = size.width;
  out->height = size.height;
  const auto t = Clock::now();
  uint32_t status;
  if (s.options.nv21) {
    out->raw.assign(Nv21Size(size.width, size.height), 0);
    status = dmFoq_ReFocusGen(out->raw.data(), s.options.strength, focus.x, focus.y, workingSize ? 1 : 0);
  } else {
    out->raw.assign(3 * static_cast<size_t>(size.width) * size.height, 0);
    status = dmFoq_ReFocusGenYCC444Sep(out->raw.data(), s.options.strength, focus.x, focus.y,
                                       workingSize ? 1 : 0);
  }
  *ms = MillisecondsSince(t);
  if (!Check(status, "generating at focus " + std::to_string(focus.x) + "," + std::to_string(focus.y)))
    return false;
  out->ycc444 = s.options.nv21 ? Nv21ToYcc444(out->raw.data(), size.width, size.height) : out->raw;
  return true;
}

RgbImage ToRgb(const Rendered& r) { return {r.width, r.height, Ycc444ToRgb(r.ycc444.data(), r.width, r.height)}; }

bool WriteOutput(const std::string& path, const Rendered& r) {
  std::string error;
  const std::string ext = Extension(path);
  bool ok;
  if (ext == "jpg" || ext == "jpeg") {
    ok = WriteJpeg(path, ToRgb(r), 95, &error);
  } else if (ext == "png") {
    ok = WritePng(path, ToRgb(r), &error);
  } else {
    ok = WriteFileBytes(path, r.raw.data(), r.raw.size(), &error);
  }
  if (!ok) std::fprintf(stderr, "dmfoq-refocus: --out: %s\n", error.c_str());
  return ok;
}

std::string NumberedPath(const std::string& path, size_t index, size_t count) {
  if (count <= 1) return path;
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of('/');
  const std::string suffix = "-" + std::to_string(index + 1);
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

bool LoadCapture(const Options& o, Capture* c) {
  std::string error;
  const std::string ext = Extension(o.image);
  const bool raw = ext != "jpg" && ext != "jpeg" && ext != "png";
  if (raw) {
    if (o.width == 0) return std::fprintf(stderr, "dmfoq-refocus: --image %s is raw: give --size WxH\n", o.image.c_str()), false;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(o.image, &bytes, &error)) return std::fprintf(stderr, "dmfoq-refocus: --image: %s\n", error.c_str()), false;
    const bool nv21 = o.imageFormat.empty() ? ext == "nv21" : o.imageFormat == "nv21";
    const size_t want = nv21 ? Nv21Size(o.width, o.height) : 3 * static_cast<size_t>(o.width) * o.height;
    if (bytes.size() != want)
      return std::fprintf(stderr, "dmfoq-refocus: --image %s: %zu bytes, but a %dx%d %s image has %zu\n",
                          o.image.c_str(), bytes.size(), o.width, o.height, nv21 ? "NV21" : "4:4:4", want), false;
    c->width = o.width;
    c->height = o.height;
    c->ycc444 = nv21 ? Nv21ToYcc444(bytes.data(), o.width, o.height) : std::move(bytes);
  } else {
    RgbImage rgb;
    if (!ReadRgbImage(o.image, &rgb, &error)) return std::fprintf(stderr, "dmfoq-refocus: --image: %s\n", error.c_str()), false;
    c->width = rgb.width;
    c->height = rgb.height;
    c->ycc444 = RgbToYcc444(rgb.rgb, rgb.width, rgb.height);
  }
  const bool mapIsPng = Extension(o.map) == "png";
  const bool ok = mapIsPng ? ReadPngMap16(o.map, &c->map, &error)
                           : (o.mapWidth == 0 ? (error = o.map + " is raw: give --map-size WxH", false)
                                              : ReadRawMap16(o.map, o.mapWidth, o.mapHeight, &c->map, &error));
  if (!ok) return std::fprintf(stderr, "dmfoq-refocus: --map: %s\n", error.c_str()), false;
  return true;
}

int RunUserCapture(const Options& o) {
  Progress progress;
  Capture capture;
  if (!LoadCapture(o, &capture)) return kExitBadInput;
  if (!OpenSession(o, capture)) return kExitBadInput;
  Session s{o, capture, {}};
  progress.Step("preprocessing");
  double ms = 0;
  if (!Preprocess(s, &ms)) return dmFoq_Close(), kExitBadInput;
  std::printf("preprocessing  %8.1f ms\n", ms);
  std::vector<Point> focus = o.focus;
  if (focus.empty()) focus.push_back({capture.width / 2, capture.height / 2});
  for (size_t i = 0; i < focus.size(); ++i) {
    progress.Step("generating " + std::to_string(i + 1) + "/" + std::to_string(focus.size()));
    Rendered r;
    if (!Generate(s, focus[i], o.workingSizeOutput, &r, &ms)) return dmFoq_Close(), kExitBadInput;
    std::printf("generate %d,%d  %8.1f ms  (%dx%d)\n", focus[i].x, focus[i].y, ms, r.width, r.height);
    if (!o.out.empty() && !WriteOutput(NumberedPath(o.out, i, focus.size()), r))
      return dmFoq_Close(), kExitBadInput;
  }
  dmFoq_Close();
  return 0;
}

// The built-in scene: focus near, focus far, a bokeh shape and speed mode,
// plus one contact sheet.
int RunBuiltInScene(Options o) {
  Progress progress;
  progress.Step("building the synthetic scene");
  const SyntheticScene scene =
      MakeSyntheticScene(o.sceneWidth, o.sceneHeight, o.sceneMapWidth, o.sceneMapHeight);
  Capture capture;
  capture.width = scene.width;
  capture.height = scene.height;
  capture.ycc444 = scene.ycc444;
  capture.map = {scene.mapWidth, scene.mapHeight, scene.disparity};
  mkdir(o.outDir.c_str(), 0755);
  struct Job {
    const char* file;
    Point focus;
    bool pattern, speed;
  };
  const Job jobs[] = {
      {"focus-near.jpg", {scene.nearX, scene.nearY}, false, false},
      {"focus-far.jpg", {scene.farX, scene.farY}, false, false},
      {"pattern-heart.jpg", {scene.nearX, scene.nearY}, true, false},
      {"speed-mode.jpg", {scene.nearX, scene.nearY}, false, true},
  };
  RgbImage input{capture.width, capture.height, Ycc444ToRgb(capture.ycc444.data(), capture.width, capture.height)};
  RgbImage depth = VisualiseDisparity(capture.map);
  std::vector<RgbImage> outputs;
  std::printf("scene %dx%d, map %dx%d -> %s/\n", capture.width, capture.height, capture.map.width,
              capture.map.height, o.outDir.c_str());
  for (const Job& job : jobs) {
    Options jobOptions = o;
    jobOptions.pattern.reset();
    if (job.pattern) jobOptions.pattern = 0;
    jobOptions.speed = job.speed;
    // Shape and speed mode hold until the next Init: each job opens its own session.
    if (!OpenSession(jobOptions, capture)) return kExitBadInput;
    Session s{jobOptions, capture, {}};
    progress.Step(std::string("preprocessing for ") + job.file);
    double prepMs = 0, genMs = 0;
    if (!Preprocess(s, &prepMs)) return dmFoq_Close(), kExitBadInput;
    progress.Step(std::string("generating ") + job.file);
    Rendered r;
    if (!Generate(s, job.focus, job.speed, &r, &genMs)) return dmFoq_Close(), kExitBadInput;
    dmFoq_Close();
    std::printf("%-18s preprocessing %8.1f ms, generating %8.1f ms (%dx%d)\n", job.file, prepMs,
                genMs, r.width, r.height);
    if (!WriteOutput(o.outDir + "/" + job.file, r)) return 1;
    outputs.push_back(ToRgb(r));
  }
  progress.Step("writing the contact sheet");
  std::vector<const RgbImage*> sheetImages = {&input, &depth};
  for (const RgbImage& im : outputs) sheetImages.push_back(&im);
  std::string error;
  if (!WritePng(o.outDir + "/contact-sheet.png", MakeContactSheet(sheetImages, 640, 3), &error)) {
    std::fprintf(stderr, "dmfoq-refocus: %s\n", error.c_str());
    return 1;
  }
  std::printf("contact-sheet.png: input, depth, focus near, focus far, heart shape, speed mode\n");
  return 0;
}

}  // namespace
}  // namespace refocus

int main(int argc, char** argv) {
  refocus::Options options;
  std::string error;
  if (!refocus::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "dmfoq-refocus: %s\n", error.c_str());
    return refocus::kExitBadInput;
  }
  if (options.help) {
    std::fputs(refocus::UsageText(), stdout);
    return 0;
  }
  return options.image.empty() ? refocus::RunBuiltInScene(options) : refocus::RunUserCapture(options);
}
