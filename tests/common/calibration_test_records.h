// Calibration records and containers built in tests: random filler bytes
// with the fields the library reads set explicitly, and the check-word
// places cleared as in every plain record.
#ifndef DMFOQ_TESTS_COMMON_CALIBRATION_TEST_RECORDS_H_
#define DMFOQ_TESTS_COMMON_CALIBRATION_TEST_RECORDS_H_

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace calibtest {

using Bytes = std::vector<uint8_t>;

inline void PutF32(Bytes& b, size_t offset, float v) { std::memcpy(&b[offset], &v, 4); }
inline void PutU16(Bytes& b, size_t offset, uint16_t v) {
  b[offset] = static_cast<uint8_t>(v);
  b[offset + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutI32(Bytes& b, size_t offset, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<uint8_t>(u >> (8 * i));
}
inline float GetF32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}

// The fields of a record that the library reads.
struct Camera {
  float focalLength = 80.0f;
  float lensStepScale = 2.0f;
  float lensStepOffset = 5.0f;
  float calibrationDistance = 400.0f;
  float pixelPitch = 0.00112f;
  uint16_t calibrationWidth = 4208;
  float projectionA[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float projectionB[12] = {1, 0, 0, -20, 0, 1, 0, 0, 0, 0, 1, 0};
};

inline Bytes RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (uint8_t& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

// Version 1, 464 bytes; bytes 230, 231, 462, 463 zero.
inline Bytes RecordV1(const Camera& c = Camera{}, uint32_t seed = 1) {
  Bytes r = RandomBytes(464, seed);
  r[230] = r[231] = r[462] = r[463] = 0;
  for (int i = 0; i < 12; ++i) {
    PutF32(r, 36 + 4 * i, c.projectionA[i]);
    PutF32(r, 268 + 4 * i, c.projectionB[i]);
  }
  PutU16(r, 320, c.calibrationWidth);
  PutF32(r, 324, c.pixelPitch);
  PutF32(r, 328, c.lensStepScale);
  PutF32(r, 332, c.lensStepOffset);
  PutF32(r, 336, c.focalLength);
  PutF32(r, 340, c.calibrationDistance);
  return r;
}

struct HeadV3 {
  uint16_t recordRevision = 2;
  uint16_t referenceTag = 7;
  int32_t blockTagA = 7;
  int32_t blockTagB = 9;
};

// Version 3, 512 bytes; bytes 504..511 zero.
inline Bytes RecordV3(const Camera& c = Camera{}, const HeadV3& h = HeadV3{}, uint32_t seed = 3) {
  Bytes r = RandomBytes(512, seed);
  for (int i = 504; i < 512; ++i) r[i] = 0;
  PutU16(r, 0, h.recordRevision);
  PutU16(r, 2, h.referenceTag);
  PutI32(r, 4, h.blockTagA);
  PutI32(r, 244, h.blockTagB);
  for (int i = 0; i < 12; ++i) {
    PutF32(r, 44 + 4 * i, c.projectionA[i]);
    PutF32(r, 284 + 4 * i, c.projectionB[i]);
  }
  PutU16(r, 340, c.calibrationWidth);
  PutF32(r, 344, c.pixelPitch);
  PutF32(r, 348, c.lensStepScale);
  PutF32(r, 352, c.lensStepOffset);
  PutF32(r, 356, c.focalLength);
  PutF32(r, 360, c.calibrationDistance);
  return r;
}

// An entry: u8 id, u8 distanceTenths, then the record.
inline Bytes Entry(uint8_t id, uint8_t distanceTenths, const Bytes& record) {
  Bytes e(2 + record.size());
  e[0] = id;
  e[1] = distanceTenths;
  std::memcpy(e.data() + 2, record.data(), record.size());
  return e;
}

// Entries one after the other, behind a 5-byte head when withHead is set.
inline Bytes Concat(Bytes a, const Bytes& b) {
  const size_t n = a.size();
  a.resize(n + b.size());
  if (!b.empty()) std::memcpy(a.data() + n, b.data(), b.size());
  return a;
}

inline Bytes Table(const std::vector<Bytes>& entries, bool withHead = true) {
  Bytes t;
  if (withHead) t = Bytes{0xA1, 0xB2, 0xC3, 0xD4, 0xE5};
  for (const Bytes& e : entries) t = Concat(std::move(t), e);
  return t;
}

}  // namespace calibtest

#endif  // DMFOQ_TESTS_COMMON_CALIBRATION_TEST_RECORDS_H_
