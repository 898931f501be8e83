// Runs the dmfoq-refocus program as a user would and checks what it writes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "image_io.h"
#include "scene.h"
#include "ycbcr.h"

using namespace refocus;

namespace {

const std::string kTool = std::string(DMFOQ_BINARY_DIR) + "/tools/dmfoq-refocus";

struct RunResult {
  // Stays -1 if the command could not be started, so it matches neither 0 nor 2.
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Runs the tool through the shell from inside dir, so relative names in args and the default
// outputs resolve there. args is not quoted, so the shell splits it into words; 2>&1 joins error
// messages to the output that the tests search.
RunResult RunTool(const std::string& dir, const std::string& args) {
  RunResult r;
  const std::string cmd = "cd '" + dir + "' && '" + kTool + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  // The pipe is read to its end before pclose, so a long output can't fill it and stall the tool.
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, got);
  const int status = pclose(p);
  // A crash gives -1 or the shell's 128 plus the signal number, so it can't pass for the status 2
  // of a bad argument.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Gives each test its own temporary directory, so files of one test can't reach another. The
// helpers that assert return void, as gtest's ASSERT macros need.
class RefocusTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // string constant.
    char pattern[] = "/tmp/dmfoq-tool-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(WriteFileBytes(Path(name), bytes.data(), bytes.size(), &error)) << error;
  }
  void WriteFlatMap(const std::string& name, int w, int h, uint16_t value) {
    Map16 map{w, h, std::vector<uint16_t>(static_cast<size_t>(w) * h, value)};
    std::string error;
    ASSERT_TRUE(WritePngMap16(Path(name), map, &error)) << error;
  }
  // A single-channel 8-bit PNG: the depth export a user is most likely to
  // pass by mistake.
  void WriteGrey8Png(const std::string& name, int w, int h, uint8_t value) {
    const std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, value);
    // libpng's simplified interface needs the struct zeroed and its version set before the write.
    // The row stride of 0 passed below means packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_GRAY;
    ASSERT_TRUE(png_image_write_to_file(&image, Path(name).c_str(), 0, pixels.data(), 0, nullptr))
        << image.message;
  }
  std::string dir_;
};

// Mean absolute difference of the luma of two RGB images over a rectangle.
double MeanLumaDifference(const RgbImage& a, const RgbImage& b, int x0, int y0, int x1, int y1) {
  // The index uses a's width for both images, so their widths must match. The rectangle excludes
  // x1 and y1 and must not be empty, as its area is the divisor.
  double sum = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 3;
      const double la = 0.299 * a.rgb[i] + 0.587 * a.rgb[i + 1] + 0.114 * a.rgb[i + 2];
      const double lb = 0.299 * b.rgb[i] + 0.587 * b.rgb[i + 1] + 0.114 * b.rgb[i + 2];
      sum += std::abs(la - lb);
    }
  return sum / (static_cast<double>(x1 - x0) * (y1 - y0));
}

TEST_F(RefocusTool, BuiltInSceneWritesEveryOutput) {
  const RunResult r = RunTool(dir_, "");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("preprocessing"), std::string::npos) << r.output;

  // The sheet is 3 by 2 cells of 640x480 with gaps of 8 between and around them, 1952x984 in all.
  struct Expect {
    const char* file;
    int w, h;
  } expected[] = {{"focus-near.jpg", 4000, 3000},
                  {"focus-far.jpg", 4000, 3000},
                  {"pattern-heart.jpg", 4000, 3000},
                  {"speed-mode.jpg", 1440, 1080},
                  {"contact-sheet.png", 3 * 640 + 4 * 8, 2 * 480 + 3 * 8}};
  // Filled in the order of expected; images[0] and images[1] below rely on it.
  std::vector<RgbImage> images;
  for (const Expect& e : expected) {
    RgbImage im;
    std::string error;
    ASSERT_TRUE(ReadRgbImage(Path(std::string("dmfoq-out/") + e.file), &im, &error)) << error;
    EXPECT_EQ(im.width, e.w) << e.file;
    EXPECT_EQ(im.height, e.h) << e.file;
    images.push_back(std::move(im));
  }

  // Must use the same sizes as the tool's built-in scene, or the input would not be the picture
  // the tool refocused.
  const SyntheticScene scene = MakeSyntheticScene(4000, 3000, 480, 360);
  const RgbImage input{scene.width, scene.height, Ycc444ToRgb(scene.ycc444.data(), scene.width, scene.height)};
  const RgbImage& nearFocus = images[0];
  const RgbImage& farFocus = images[1];
  // Well inside the near subject and well inside the background.
  const int nx0 = 900, ny0 = 900, nx1 = 1900, ny1 = 2400;
  const int fx0 = 2700, fy0 = 300, fx1 = 3800, fy1 = 1200;
  // Checking opposite corners catches a scene whose subject has moved here, before the blur limits
  // fail for a less obvious reason.
  ASSERT_TRUE(scene.IsNear(nx0, ny0) && scene.IsNear(nx1 - 1, ny1 - 1));
  ASSERT_TRUE(!scene.IsNear(fx0, fy0) && !scene.IsNear(fx1 - 1, fy1 - 1));
  // In focus: equal to the input within JPEG's loss; out of focus: blurred.
  const double nearOnNear = MeanLumaDifference(nearFocus, input, nx0, ny0, nx1, ny1);
  const double farOnNear = MeanLumaDifference(farFocus, input, nx0, ny0, nx1, ny1);
  const double farOnFar = MeanLumaDifference(farFocus, input, fx0, fy0, fx1, fy1);
  const double nearOnFar = MeanLumaDifference(nearFocus, input, fx0, fy0, fx1, fy1);
  EXPECT_LT(nearOnNear, 3.0);
  // The limit grows with the JPEG loss: if the sharp image differs by 2, the blurred one must
  // differ by more than 11.
  EXPECT_GT(farOnNear, 3 * nearOnNear + 5.0);
  EXPECT_LT(farOnFar, 3.0);
  EXPECT_GT(nearOnFar, farOnFar + 1.0);
}

TEST_F(RefocusTool, FlatCaptureComesBackUnchanged) {
  const int w = 64, h = 48;
  RgbImage rgb{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  // The values vary strongly from byte to byte, so blurring would show.
  for (size_t i = 0; i < rgb.rgb.size(); ++i) rgb.rgb[i] = static_cast<uint8_t>((i * 37) ^ (i >> 5));
  std::string error;
  ASSERT_TRUE(WritePng(Path("in.png"), rgb, &error)) << error;
  ASSERT_TRUE(WriteJpeg(Path("in.jpg"), rgb, 90, &error)) << error;
  WriteFlatMap("flat.png", 16, 12, 64);

  // Planar bytes pass through exactly.
  const std::vector<uint8_t> ycc = RgbToYcc444(rgb.rgb, w, h);
  WriteBytes("in.yuv", ycc);
  // Raw planar bytes carry no header, so --size gives the dimensions. The map holds one value
  // everywhere, so the focus point 3,4 matches the whole image and nothing is blurred.
  RunResult r = RunTool(dir_, "--image in.yuv --size 64x48 --map flat.png --out out.yuv --focus 3,4");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadFileBytes(Path("out.yuv"), &out, &error));
  EXPECT_EQ(out, ycc);

  // PNG: back within the rounding of the colour conversion.
  r = RunTool(dir_, "--image in.png --map flat.png --out out.png");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  RgbImage back;
  ASSERT_TRUE(ReadRgbImage(Path("out.png"), &back, &error)) << error;
  ASSERT_EQ(back.rgb.size(), rgb.rgb.size());
  for (size_t i = 0; i < back.rgb.size(); ++i) ASSERT_NEAR(back.rgb[i], rgb.rgb[i], 3) << i;

  // JPEG: the decoded input comes back within the loss of a second encoding.
  RgbImage jpegIn;
  // The baseline is the decoded file, not rgb, so the loss of the first encoding doesn't count.
  ASSERT_TRUE(ReadRgbImage(Path("in.jpg"), &jpegIn, &error));
  r = RunTool(dir_, "--image in.jpg --map flat.png --out out.jpg --nv21");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(ReadRgbImage(Path("out.jpg"), &back, &error)) << error;
  ASSERT_EQ(back.width, w);
  ASSERT_EQ(back.height, h);
  EXPECT_LT(MeanLumaDifference(back, jpegIn, 0, 0, w, h), 4.0);
}

TEST_F(RefocusTool, BadArgumentsAreReportedWithStatusTwo) {
  WriteFlatMap("map.png", 16, 12, 64);
  // The left half is 32 and the right half 96, so unlike map.png this map has two levels.
  Map16 step{16, 12, std::vector<uint16_t>(16 * 12, 32)};
  for (int y = 0; y < 12; ++y)
    for (int x = 8; x < 16; ++x) step.values[y * 16 + x] = 96;
  std::string stepError;
  ASSERT_TRUE(WritePngMap16(Path("step.png"), step, &stepError)) << stepError;
  // A planar 64x48 image needs 64 * 48 * 3 = 9216 bytes, and this file has 100.
  WriteBytes("small.yuv", std::vector<uint8_t>(100, 7));
  // Three channels of 8 bits serve as the image but are rejected as the map.
  RgbImage grey8{16, 12, std::vector<uint8_t>(16 * 12 * 3, 50)};
  std::string error;
  ASSERT_TRUE(WritePng(Path("rgb.png"), grey8, &error));
  WriteGrey8Png("grey8.png", 16, 12, 64);
  WriteBytes("odd.bin", std::vector<uint8_t>(465, 0));
  struct Case {
    const char* args;
    const char* mentions;  // the message names the argument or the meaning
  } cases[] = {
      {"--image missing.jpg --map map.png", "missing.jpg"},
      {"--image small.yuv --size 64x48 --map map.png", "--image"},
      {"--image small.yuv --map map.png", "--size"},
      {"--image rgb.png --map rgb.png", "16-bit"},
      {"--image rgb.png --map grey8.png", "1 channel(s) of 8 bits"},
      {"--image rgb.png --map map.png --calib odd.bin", "24578"},
      {"--image rgb.png --map step.png --strength 300", "4106"},
      {"--image rgb.png --map step.png --focus 9999,1 --strength 10", "4107"},
      {"--frobnicate", "--frobnicate"},
      {"--strength", "--strength"},
      {"--pattern moon", "--pattern"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const RunResult r = RunTool(dir_, c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.mentions), std::string::npos) << r.output;
  }
}

}  // namespace
