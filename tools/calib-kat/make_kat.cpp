// Writes the calibration known-answer data of tests/calib/data once, with
// the library's own writer: fixed plain records wrapped under a fixed key
// (the scrambled record inside the envelope is kept too), among them a set
// of v1 records whose seeds walk the whole key table, and module dumps of
// every layout with the keys derived from them. The envelope header and
// iv are drawn from the writer's random pool, so a second run writes other
// containers; the committed ones are the record of the first run and are
// checked by verify.py (OpenSSL and an implementation of its own) and by
// the calib tests. Not part of the build; made by hand:
//
//   g++ -std=c++17 -O1 -I. tools/calib-kat/make_kat.cpp build/release/libdmfoq_core.a
//       -fopenmp -lpthread -o /tmp/make_kat && /tmp/make_kat tests/calib/data
//
// Files added later were written the same way into a scratch directory and
// only the new ones copied over; the committed files are never rewritten.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "calib/cipher_constants.h"
#include "calib/dump_key.h"
#include "calib/record_cipher.h"
#include "calib/record_wrap.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Xorshift(size_t n, uint32_t seed) {
  Bytes v(n);
  uint32_t s = seed;
  for (uint8_t& b : v) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    b = static_cast<uint8_t>(s >> 24);
  }
  return v;
}

void PutF32(Bytes& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); }
void PutU16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Camera fields of a plausible module (the two cameras 20 units apart).
void PutCamera(Bytes& r, size_t projA, size_t projB, size_t fields) {
  const float a[12] = {1480.5f, 0, 2104, 0, 0, 1480.5f, 1560, 0, 0, 0, 1, 0};
  const float b[12] = {1478.25f, 0.5f, 2098, -29610, 0, 1478.25f, 1563, 12.5f, 0, 0, 1, 0.001f};
  for (int i = 0; i < 12; ++i) {
    PutF32(r, projA + 4 * i, a[i]);
    PutF32(r, projB + 4 * i, b[i]);
  }
  PutU16(r, fields, 4208);
  PutF32(r, fields + 4, 0.00112f);
  PutF32(r, fields + 8, 204.8f);
  PutF32(r, fields + 12, 180.0f);
  PutF32(r, fields + 16, 3.94f);
  PutF32(r, fields + 20, 400.0f);
}

Bytes RecordV1() {
  Bytes r = Xorshift(464, 0x51DE0001u);
  r[230] = r[231] = r[462] = r[463] = 0;
  PutCamera(r, 36, 268, 320);
  return r;
}

Bytes RecordV3() {
  Bytes r = Xorshift(512, 0x51DE0003u);
  for (int i = 504; i < 512; ++i) r[i] = 0;
  PutU16(r, 0, 3);       // recordRevision
  PutU16(r, 2, 0x2A);    // referenceTag = blockTagB
  PutU32(r, 4, 0x11);    // blockTagA
  PutU32(r, 244, 0x2A);  // blockTagB
  PutCamera(r, 44, 284, 340);
  return r;
}

// Seeds (s0..s3) of the v1_seeds records. The v1 and v3 records' seeds walk
// only 28 of the 183 key-table bytes, so a change to any other byte would
// pass every test; with these all 183 are read. Chosen by a greedy cover
// (verify.py --choose-seeds): record by record, each seed byte takes the
// value that reads the most bytes not yet read.
const uint8_t kTableSeeds[][4] = {
    {0, 1, 1, 0},     {4, 2, 10, 3},     {8, 8, 13, 5},    {10, 11, 21, 24}, {21, 19, 29, 85},
    {38, 30, 2, 142}, {75, 122, 44, 28}, {42, 15, 59, 40}, {57, 71, 34, 18}, {111, 126, 61, 25},
    {32, 40, 96, 17}, {73, 6, 9, 43},    {34, 98, 0, 0},
};

// The cipher reads its seed after the field exchange, so a seed place on an
// exchanged word is set in the partner word of the plain record.
size_t PlainPlaceV1(uint32_t q) {
  const uint32_t word = q / 4;
  for (const auto& pair : dmfoq::kFieldExchangeV1) {
    if (pair[0] == word) return 4 * pair[1] + q % 4;
    if (pair[1] == word) return 4 * pair[0] + q % 4;
  }
  return q;
}

// A v1 record carrying the given seed (the seed places land on entries of
// projection B, which only shift a little).
Bytes SeededRecordV1(const uint8_t seed[4], uint32_t k) {
  Bytes r = Xorshift(464, 0x51DE0100u + k);
  r[230] = r[231] = r[462] = r[463] = 0;
  PutCamera(r, 36, 268, 320);
  for (int i = 0; i < 4; ++i) r[PlainPlaceV1(dmfoq::kRecordSeedPositions[i])] = seed[i];
  return r;
}

struct DumpLayout {
  const char* name;
  uint32_t size;
  std::vector<std::pair<uint32_t, uint8_t>> forced;  // bytes that select the layout
};

const DumpLayout kDumps[] = {
    {"dump_1024_first", 1024, {{544, 0}, {559, 0}, {574, 0}}},
    {"dump_1024_second", 1024, {{544, 0}, {559, 2}, {560, 2}, {574, 0}}},
    {"dump_2048", 2048, {}},
    {"dump_4096", 4096, {}},
    {"dump_8192_first", 8192, {{3663, 0x33}, {0, 0x56}, {1, 0x58}, {4, 0x01}, {5, 0x03}}},
    {"dump_8192_second", 8192, {{3663, 0}, {4120, 2}, {4112, 1}, {4113, 0}, {4114, 1}}},
    {"dump_8192_fallback", 8192, {{3663, 0}, {4120, 0}}},
};

bool Write(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_kat <output directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  const Bytes key = Xorshift(32, 0x6B657900u);
  ok = ok && Write(dir + "/key.bin", key);

  const Bytes v1 = RecordV1(), v3 = RecordV3();
  Bytes w1(496), w3(544);
  uint32_t len = 0;
  ok = ok && dmfoq::WrapCalibrationRecordV1(w1.data(), v1.data(), key.data(), &len) == 0;
  ok = ok && len == 496 && Write(dir + "/v1_scrambled.bin", Bytes(dmfoq::WrapPlainArea, dmfoq::WrapPlainArea + 464));
  ok = ok && dmfoq::WrapCalibrationRecordV3(w3.data(), v3.data(), key.data(), &len) == 0;
  ok = ok && len == 544 && Write(dir + "/v3_scrambled.bin", Bytes(dmfoq::WrapPlainArea, dmfoq::WrapPlainArea + 512));
  ok = ok && Write(dir + "/v1_record.bin", v1) && Write(dir + "/v1_wrapped.bin", w1);
  ok = ok && Write(dir + "/v3_record.bin", v3) && Write(dir + "/v3_wrapped.bin", w3);

  Bytes seededRecords, seededScrambled, seededWrapped;
  for (uint32_t k = 0; k < sizeof kTableSeeds / sizeof kTableSeeds[0]; ++k) {
    const Bytes r = SeededRecordV1(kTableSeeds[k], k);
    Bytes w(496);
    ok = ok && dmfoq::WrapCalibrationRecordV1(w.data(), r.data(), key.data(), &len) == 0 && len == 496;
    for (int i = 0; i < 4; ++i) {
      const uint8_t stored = dmfoq::WrapPlainArea[dmfoq::kRecordSeedPositions[i]];
      ok = ok && dmfoq::TransformSeedByte(stored, i) == kTableSeeds[k][i];
    }
    seededRecords.insert(seededRecords.end(), r.begin(), r.end());
    seededScrambled.insert(seededScrambled.end(), dmfoq::WrapPlainArea, dmfoq::WrapPlainArea + 464);
    seededWrapped.insert(seededWrapped.end(), w.begin(), w.end());
  }
  ok = ok && Write(dir + "/v1_seeds_record.bin", seededRecords) &&
       Write(dir + "/v1_seeds_scrambled.bin", seededScrambled) &&
       Write(dir + "/v1_seeds_wrapped.bin", seededWrapped);

  uint32_t seed = 0xD0000001u;
  for (const DumpLayout& l : kDumps) {
    Bytes dump = Xorshift(l.size, seed++);
    for (auto [at, v] : l.forced) dump[at] = v;
    Bytes derived(32);
    ok = ok && dmfoq::DeriveCalibrationKey(l.size, dump.data(), derived.data()) == 1;
    ok = ok && Write(dir + "/" + l.name + ".bin", dump) && Write(dir + "/" + l.name + ".key", derived);
  }
  if (!ok) std::fprintf(stderr, "make_kat: failed\n");
  return ok ? 0 : 1;
}
