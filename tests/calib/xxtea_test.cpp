// XXTEA against the published vector set and against computed vectors at
// larger block sizes, the record block sizes (115 and 127 words) among them,
// where the round count drops to 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calib/xxtea.h"
#include "hex_util.h"

namespace dmfoq {
namespace {

using calib_test::Hex;
using calib_test::ToHex;

std::vector<uint32_t> Words(const std::vector<uint8_t>& b) {
  std::vector<uint32_t> w(b.size() / 4);
  for (size_t i = 0; i < w.size(); ++i) {
    w[i] = uint32_t{b[4 * i]} | uint32_t{b[4 * i + 1]} << 8 | uint32_t{b[4 * i + 2]} << 16 |
           uint32_t{b[4 * i + 3]} << 24;
  }
  return w;
}

std::vector<uint8_t> Bytes(const std::vector<uint32_t>& w) {
  std::vector<uint8_t> b;
  for (uint32_t v : w) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  return b;
}

struct Case {
  const char* key;
  const char* plain;
  const char* cipher;
};

const Case kPublished[] = {
    {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
    {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
    {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
    {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    {"ffffffffffffffffffffffffffffffff", "157c13a850ba5e57306d7791", "b2601cefb078b772abccba6a"},
    {"9e3779b99b9773e9b979379e6b695156", "157c13a850ba5e57306d7791", "579016d143ed6247ac6710dd"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "0102040810204080fffefcf8f0e0c080",
     "c0a19f06ebb0d63925aa27f74cc6b2d0"},
    {"9e3779b99b9773e9b979379e6b695156", "0102040810204080fffefcf8f0e0c080",
     "01b815fd2e4894d13555da434c9d868a"},
    {"0102040810204080fffefcf8f0e0c080", "157c13a850ba5e57306d77916fa2c37be1949616",
     "51f0ffeb46012a245e0c6c4fa097db27caec698d"},
    {"9e3779b99b9773e9b979379e6b695156", "690342f45054a708c475c91db77761bc01b815fd2e4894d1",
     "759e5b212ee58be734d610248e1daa1c9d0647d428b4f95a"},
    {"9e3779b99b9773e9b979379e6b695156",
     "3555da434c9d868a1431e73e73372fc0688e09ce11d00b6fd936a764",
     "8e63ae7d8a119566990eb756f16abf94ff87359803ca12fbaa03fdfb"},
    {"0102040810204080fffefcf8f0e0c080",
     "db9af3c96e36a30c643c6e97f4d75b7a4b51a40e9d8759e581e3c40b341b4436",
     "5ef1b6e010a2227ba337374b59beffc5263503054745fb513000641e2c7dd107"},
    {"6a6f686e636b656e64616c6c6a6f686e", "4100000000000000", "014e7a34874eeb29"},
    {"6a6f686e636b656e64616c6c6a6f686e", "4142434445464748", "cdeb72b9c903ce52"},
};

TEST(Xxtea, PublishedVectors) {
  for (const Case& c : kPublished) {
    SCOPED_TRACE(c.plain);
    const std::vector<uint32_t> key = Words(Hex(c.key));
    std::vector<uint32_t> v = Words(Hex(c.plain));
    XxteaEncrypt(v.data(), static_cast<uint32_t>(v.size()), key.data());
    EXPECT_EQ(ToHex(Bytes(v).data(), 4 * v.size()), c.cipher);
    XxteaDecrypt(v.data(), static_cast<uint32_t>(v.size()), key.data());
    EXPECT_EQ(ToHex(Bytes(v).data(), 4 * v.size()), c.plain);
  }
}

// Key 00 01 .. 0f, plaintext byte i = i & 0xff over 4n bytes.
struct LargeCase {
  uint32_t n;
  uint32_t first0, first1, last;
  const char* sha256;
};

const LargeCase kLarge[] = {
    {13, 0x3664f908, 0x12ec4593, 0xabd8f2f9,
     "7b292e4787d30ec703a87f4ff09b7887567f72104cdb403a54db2737bfe506a3"},
    {26, 0xadd8bdfa, 0xd6c1a8c8, 0xb517cb51,
     "c20e4a703ecf96d0491921ded8908e96d57c4ba4391c495f6cd0c908516d4a8c"},
    {27, 0x930af740, 0x71dbe7a0, 0x9d4b49a2,
     "a413fbf95ce6bf697f1b6e1f482d8c6d20905550c0605667d6d5eb34f6381f4a"},
    {52, 0xa81bc2ef, 0xf71cb478, 0xc63de80b,
     "d86efa17a822728b1df34687aaeaf620cd5067df301231e276bf3c8c618631e7"},
    {53, 0xc1aece37, 0x535b3621, 0xc308f0b1,
     "35867540191da0db9fcf4b5b5c6c920f8002ecea872fbfda3236a93e2a5049ce"},
    {64, 0x66af0e02, 0xeb61c7b0, 0x55e56746,
     "dbfbb8bd72d572e38bffe93fdd6fed45786ff903e1d3de538c78ce158898446d"},
    {115, 0x151943a5, 0x518bee58, 0x84ea680f,
     "77dab235a9b94fd6c780b4bed4ffe7dcc38bb9e18899c092aa50edba832b5320"},
    {127, 0xdcc07117, 0x2421b59a, 0x573ba207,
     "f632cb25f4f897fe98b77b8cdbb26d2b137443fab32d071b3945960af385dd1b"},
    {256, 0xf289a622, 0x7eb4dd70, 0xf1d500af,
     "6ecfeca729a2ac6f7d1a17fe0d2d330e8b9978fdf0e3d2f8218c5f9fc55cae8c"},
    {768, 0x474de2c6, 0x4e3499b4, 0xadf8a5c1,
     "37747893a66b9b827a320d4666874f7ac156c17029fe16175815080bfa71387c"},
};

TEST(Xxtea, ComputedVectorsAtLargeBlockSizes) {
  ASSERT_EQ(calib_test::Sha256Hex(reinterpret_cast<const uint8_t*>("abc"), 3),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  uint32_t key[4];
  {
    std::vector<uint8_t> k(16);
    for (int i = 0; i < 16; ++i) k[i] = static_cast<uint8_t>(i);
    const std::vector<uint32_t> w = Words(k);
    std::copy(w.begin(), w.end(), key);
  }
  for (const LargeCase& c : kLarge) {
    SCOPED_TRACE(c.n);
    std::vector<uint8_t> plain(4 * c.n);
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i & 0xff);
    std::vector<uint32_t> v = Words(plain);
    XxteaEncrypt(v.data(), c.n, key);
    EXPECT_EQ(v[0], c.first0);
    EXPECT_EQ(v[1], c.first1);
    EXPECT_EQ(v[c.n - 1], c.last);
    const std::vector<uint8_t> cipher = Bytes(v);
    EXPECT_EQ(calib_test::Sha256Hex(cipher.data(), cipher.size()), c.sha256);
    XxteaDecrypt(v.data(), c.n, key);
    EXPECT_EQ(Bytes(v), plain);
  }
}

TEST(Xxtea, FewerThanTwoWordsUnchanged) {
  const uint32_t key[4] = {1, 2, 3, 4};
  uint32_t v = 0x12345678;
  XxteaEncrypt(&v, 1, key);
  XxteaDecrypt(&v, 1, key);
  XxteaEncrypt(&v, 0, key);
  EXPECT_EQ(v, 0x12345678u);
}

}  // namespace
}  // namespace dmfoq
