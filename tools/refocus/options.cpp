/*
 * Turns the command line into an Options record and holds the usage text. ParseOptions walks the
 * arguments once: a flag sets its field directly, while an option with a value finds its handler
 * in a table and hands it the next argument. Numeric handlers rely on small parsers that accept a
 * string only if it is used up completely and in range. A last check covers options that depend on
 * each other. Fields written before a failure stay written.
 */
#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace refocus {
namespace {

// strtol stops at the first character it cannot use, so the text counts as a number only if end
// reached the terminator: "12" passes, "12px" fails. On failure *out keeps its old value.
bool ParseLong(const std::string& text, long lo, long hi, long* out) {
  // For an empty string strtol leaves end on the terminator, which would otherwise pass as a valid
  // 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol signals overflow through errno but does not clear it on success, so a stale value would
  // reject good input.
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseFloat(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(text.c_str(), &end);
  // strtof also understands "inf" and "nan"; the finite check turns both away.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    // For the last part at is npos, and the huge count makes substr take the rest of the text.
    // Empty parts are kept: "1,,2" gives "1", "" and "2", so a missing number still counts as a
    // field and the number parsers then reject it.
    parts.push_back(text.substr(start, at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

bool ParseSize(const std::string& text, int* w, int* h) {
  const auto parts = Split(text, 'x');
  long a, b;
  // Both sides must parse before either output is written, so a bad size such as "4000x" leaves
  // the earlier width and height intact.
  if (parts.size() != 2 || !ParseLong(parts[0], 1, 65535, &a) || !ParseLong(parts[1], 1, 65535, &b))
    return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

template <size_t N>
bool ParseLongList(const std::string& text, long lo, long hi, std::array<long, N>* out) {
  const auto parts = Split(text, ',');
  // N is deduced from the caller's array, so a list that is too short or too long fails before any
  // number is read.
  if (parts.size() != N) return false;
  for (size_t i = 0; i < N; ++i)
    if (!ParseLong(parts[i], lo, hi, &(*out)[i])) return false;
  return true;
}

}  // namespace

// The defaults quoted here are plain text, repeated from the initialisers in Options (strength
// 200, scene 4000x3000, map 480x360); change both together.
const char* UsageText() {
  return R"(usage: dmfoq-refocus [options]

With no options, renders the built-in synthetic scene (4000x3000, 480x360 map)
into ./dmfoq-out/: focus-near.jpg, focus-far.jpg, pattern-heart.jpg,
speed-mode.jpg and contact-sheet.png (input, depth, then the four outputs).

Input:
  --image FILE          JPEG or PNG image, or a raw NV21 / planar 4:4:4 file with --size
  --image-format F      raw layout: nv21 or yuv444 (default: nv21 for .nv21 files, else yuv444)
  --size WxH            size of a raw image
  --map FILE            disparity map: 16-bit single-channel PNG, or raw little-endian u16
  --map-size WxH        size of a raw map (1/8-pixel units, 1023 = invalid)
Calibration (default: a plain version 1 record built from the four values):
  --calib FILE          calibration container as read from the module
  --key FILE            32-byte container key, or a module memory dump
  --focal MM            focal length (default 3.5)
  --pitch MM            pixel pitch at --calib-width (default 0.00112)
  --calib-width PX      sensor width the pitch refers to (default 4208)
  --baseline CM         distance between the cameras, in cm (default 1.0)
Capture parameters:
  --exposure F,T,ISO    f-number, exposure time in seconds, ISO
  --fnumber F           virtual f-number, 1.8 .. 10
  --pattern P           bokeh shape: heart, star5, star6 (or 0, 1, 2)
  --speed               speed mode
  --thresholds T1,T2,T3,T4     brightness thresholds (brightness value x 1000)
  --highlights BP,BW,DP,DW,MP,MW  highlight percent/weight: bright, dark, middle
Rendering:
  --focus X,Y           focus point in image pixels (repeatable; default the centre)
  --strength N          blur strength 0 .. 255 (default 200)
  --out-mode M          full (default) or work (working size; 1080 lines in speed mode)
  --nv21                use the NV21 entry points
  --out FILE            output: .jpg, .png, or raw bytes for any other extension;
                        with several --focus, -1, -2, ... is added before the extension
  --out-dir DIR         folder for the built-in scene (default dmfoq-out)
  --scene-size WxH      size of the built-in scene (default 4000x3000)
  --scene-map-size WxH  size of its disparity map (default 480x360)
  --help
Exit status: 0 success, 2 bad argument, unreadable file or a status from the library.
)";
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  using Handler = std::function<bool(const std::string&)>;
  // The handlers capture o by reference and the table lives only for this call. A handler
  // returning false makes the loop below report the option and its value. Giving an option twice
  // keeps the later value, except --focus, which appends.
  const std::map<std::string, Handler> withValue = {
      {"--image", [&](const std::string& v) { o->image = v; return true; }},
      {"--image-format", [&](const std::string& v) {
         // Stored before it is checked; an unknown name still fails the whole parse.
         o->imageFormat = v;
         return v == "nv21" || v == "yuv444";
       }},
      {"--size", [&](const std::string& v) { return ParseSize(v, &o->width, &o->height); }},
      {"--map", [&](const std::string& v) { o->map = v; return true; }},
      {"--map-size", [&](const std::string& v) { return ParseSize(v, &o->mapWidth, &o->mapHeight); }},
      {"--calib", [&](const std::string& v) { o->calib = v; return true; }},
      {"--key", [&](const std::string& v) { o->key = v; return true; }},
      {"--focal", [&](const std::string& v) { return ParseFloat(v, &o->camera.focalLength) && o->camera.focalLength > 0; }},
      {"--pitch", [&](const std::string& v) { return ParseFloat(v, &o->camera.pixelPitch) && o->camera.pixelPitch > 0; }},
      {"--baseline", [&](const std::string& v) { return ParseFloat(v, &o->camera.baseline) && o->camera.baseline > 0; }},
      {"--calib-width", [&](const std::string& v) {
         long w;
         if (!ParseLong(v, 1, 65535, &w)) return false;
         // The cast cannot lose bits because ParseLong has capped w at 65535.
         o->camera.calibrationWidth = static_cast<uint16_t>(w);
         return true;
       }},
      {"--exposure", [&](const std::string& v) {
         const auto parts = Split(v, ',');
         std::array<float, 3> e{};
         if (parts.size() != 3) return false;
         for (int i = 0; i < 3; ++i)
           if (!ParseFloat(parts[i], &e[i])) return false;
         // Set only after all three numbers parse, so the optional is either empty or complete.
         o->exposure = e;
         return true;
       }},
      {"--fnumber", [&](const std::string& v) {
         float f;
         if (!ParseFloat(v, &f)) return false;
         // Only the number format is checked here; the 1.8 .. 10 range from the usage text is not
         // enforced at this point.
         o->fNumber = f;
         return true;
       }},
      {"--pattern", [&](const std::string& v) {
         // Names and digits map to the same values, so "star5" and "1" both store 1.
         static const std::map<std::string, uint32_t> names = {
             {"heart", 0}, {"star5", 1}, {"star6", 2}, {"0", 0}, {"1", 1}, {"2", 2}};
         const auto it = names.find(v);
         if (it == names.end()) return false;
         o->pattern = it->second;
         return true;
       }},
      {"--thresholds", [&](const std::string& v) {
         std::array<long, 4> t;
         // The bounds are those of int16_t, which makes the narrowing casts below lossless.
         if (!ParseLongList(v, -32768, 32767, &t)) return false;
         o->thresholds = std::array<int16_t, 4>{static_cast<int16_t>(t[0]), static_cast<int16_t>(t[1]),
                                                static_cast<int16_t>(t[2]), static_cast<int16_t>(t[3])};
         return true;
       }},
      {"--highlights", [&](const std::string& v) {
         std::array<long, 6> h;
         if (!ParseLongList(v, 0, 255, &h)) return false;
         std::array<uint8_t, 6> b;
         for (int i = 0; i < 6; ++i) b[i] = static_cast<uint8_t>(h[i]);
         o->highlights = b;
         return true;
       }},
      {"--focus", [&](const std::string& v) {
         std::array<long, 2> p;
         if (!ParseLongList(v, -2147483647L, 2147483647L, &p)) return false;
         // Each --focus adds a point, in command-line order. Negative coordinates parse too, as
         // the image size plays no part here.
         o->focus.push_back({static_cast<int>(p[0]), static_cast<int>(p[1])});
         return true;
       }},
      {"--strength", [&](const std::string& v) {
         long s;
         // The bound is the 32-bit maximum rather than 255, so a strength of 300 is accepted here
         // and stored unchanged.
         if (!ParseLong(v, 0, 4294967295L, &s)) return false;
         o->strength = static_cast<uint32_t>(s);
         return true;
       }},
      {"--out-mode", [&](const std::string& v) {
         if (v != "full" && v != "work") return false;
         o->workingSizeOutput = v == "work";
         return true;
       }},
      {"--out", [&](const std::string& v) { o->out = v; return !v.empty(); }},
      {"--out-dir", [&](const std::string& v) { o->outDir = v; return !v.empty(); }},
      {"--scene-size", [&](const std::string& v) { return ParseSize(v, &o->sceneWidth, &o->sceneHeight); }},
      {"--scene-map-size", [&](const std::string& v) {
         return ParseSize(v, &o->sceneMapWidth, &o->sceneMapHeight);
       }},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o->help = true;
    } else if (arg == "--speed") {
      o->speed = true;
    } else if (arg == "--nv21") {
      o->nv21 = true;
    } else if (const auto it = withValue.find(arg); it != withValue.end()) {
      // The comma operator assigns the message first and then returns false.
      if (i + 1 >= argc) return *error = arg + " needs a value", false;
      // The next argument is taken as the value whatever it looks like: "--out --speed" sets the
      // output name to "--speed" and leaves speed mode off. Advancing i keeps the loop from
      // reading it again as an option.
      const std::string value = argv[++i];
      if (!it->second(value)) return *error = "bad value for " + arg + ": '" + value + "'", false;
    } else {
      return *error = "unknown argument '" + arg + "' (see --help)", false;
    }
  }
  // Checked after the loop so that --image and --map may come in either order. This also runs when
  // --help was given.
  if (!o->image.empty() && o->map.empty()) return *error = "--image needs --map", false;
  if (o->image.empty() && !o->map.empty()) return *error = "--map needs --image", false;
  return true;
}

}  // namespace refocus
