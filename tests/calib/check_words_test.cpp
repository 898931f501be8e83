// The check-word helpers, against a direct computation on random buffers.
#include <gtest/gtest.h>

#include <vector>

#include "calib/check_words.h"
#include "calib_test_data.h"

namespace dmfoq {
namespace {

uint16_t Word(const std::vector<uint8_t>& b, size_t w) {
  return static_cast<uint16_t>(b[2 * w] | (b[2 * w + 1] << 8));
}

// Unaligned on purpose: the helpers read byte-wise.
uint16_t* Words(std::vector<uint8_t>& b) { return reinterpret_cast<uint16_t*>(b.data() + 1); }

TEST(CheckWords, MidEndFormMatchesDirectSums) {
  for (int n : {8, 12, 464, 466}) {
    std::vector<uint8_t> buf(n + 1, 0);
    std::vector<uint8_t> content = calib_test::RandomBytes(n, n);
    std::copy(content.begin(), content.end(), buf.begin() + 1);
    const int xw = n / 4 - 1, sw = n / 2 - 1;
    buf[1 + 2 * xw] = buf[2 + 2 * xw] = buf[1 + 2 * sw] = buf[2 + 2 * sw] = 0;
    std::vector<uint8_t> view(buf.begin() + 1, buf.end());
    uint16_t x = 0, s = 0;
    for (int w = 0; w < n / 2; ++w) {
      x ^= Word(view, w);
      s = static_cast<uint16_t>(s + Word(view, w));
    }
    SetCheckWordsMidEnd(Words(buf), n);
    view.assign(buf.begin() + 1, buf.end());
    EXPECT_EQ(Word(view, xw), x);
    EXPECT_EQ(Word(view, sw), s);
    EXPECT_EQ(VerifyCheckWordsMidEnd(Words(buf), n), 0) << n;
    buf[1] ^= 0x10;
    EXPECT_EQ(VerifyCheckWordsMidEnd(Words(buf), n), -1) << n;
  }
}

TEST(CheckWords, LastTwoFormMatchesDirectSums) {
  for (int n : {8, 16, 512}) {
    std::vector<uint8_t> buf(n + 1, 0);
    std::vector<uint8_t> content = calib_test::RandomBytes(n, n + 1);
    std::copy(content.begin(), content.end(), buf.begin() + 1);
    SetCheckWordsLastTwo(Words(buf), n);
    const std::vector<uint8_t> view(buf.begin() + 1, buf.end());
    uint16_t x = 0, s = 0;
    for (int w = 0; w < n / 2 - 2; ++w) {
      x ^= Word(view, w);
      s = static_cast<uint16_t>(s + Word(view, w));
    }
    EXPECT_EQ(Word(view, n / 2 - 2), x);
    EXPECT_EQ(Word(view, n / 2 - 1), s);
    EXPECT_EQ(VerifyCheckWordsLastTwo(Words(buf), n), 0);
    buf[n] ^= 1;  // the sum word itself
    EXPECT_EQ(VerifyCheckWordsLastTwo(Words(buf), n), -1);
  }
  std::vector<uint8_t> rec = calib_test::RandomBytes(513, 9);
  SetCheckWordsV3(Words(rec));
  EXPECT_EQ(VerifyCheckWordsV3(Words(rec)), 0u);
  rec[100] ^= 4;
  EXPECT_EQ(VerifyCheckWordsV3(Words(rec)), 0x6004u);
}

TEST(CheckWords, ComputeCoversWholeWordsOnly) {
  std::vector<uint8_t> b = {0x01, 0x02, 0x10, 0x20, 0xFF};
  uint16_t x, s;
  ComputeCheckWords(reinterpret_cast<const uint16_t*>(b.data()), 5, &x, &s);
  EXPECT_EQ(x, 0x0201 ^ 0x2010);
  EXPECT_EQ(s, 0x0201 + 0x2010);
  ComputeCheckWords(reinterpret_cast<const uint16_t*>(b.data()), 0, &x, &s);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(s, 0);
}

TEST(CheckWords, ZeroAndTinyBuffersNeverVerify) {
  std::vector<uint8_t> zero(512, 0);
  EXPECT_EQ(VerifyCheckWordsMidEnd(reinterpret_cast<uint16_t*>(zero.data()), 464), -1);
  EXPECT_EQ(VerifyCheckWordsLastTwo(reinterpret_cast<uint16_t*>(zero.data()), 512), -1);
  EXPECT_EQ(VerifyCheckWordsV3(reinterpret_cast<uint16_t*>(zero.data())), 0x6004u);
  std::vector<uint8_t> tiny = {1, 2};
  EXPECT_EQ(VerifyCheckWordsMidEnd(reinterpret_cast<uint16_t*>(tiny.data()), 2), -1);
  SetCheckWordsLastTwo(reinterpret_cast<uint16_t*>(tiny.data()), 2);  // left alone
  EXPECT_EQ(tiny, (std::vector<uint8_t>{1, 2}));
}

}  // namespace
}  // namespace dmfoq
