#include "calib/container_writer.h"

#include <cstring>
#include <limits>
#include <vector>

#include "calib/record_wrap.h"

namespace dmfoq {

uint8_t WrapContainerArea[kWrapContainerAreaSize];

namespace {

constexpr uint32_t kSizeNotRecognised = 0x6002;
constexpr uint32_t kNoData = 0x600A;
constexpr uint32_t kNotAllowed = 0x600E;
constexpr uint32_t kCapacity = 0x6011;
constexpr uint32_t kPlainGiven = 0x6012;
constexpr uint32_t kWrappedGiven = 0x6013;
constexpr uint32_t kTableHead = 5;

struct SizeMapping {
  uint32_t plain;       // without the table head
  uint32_t plainHead;   // with the table head (0: single record)
  uint32_t wrapped;
  uint32_t version;
  uint32_t entries;     // 1: a bare record
};

constexpr SizeMapping kMappings[] = {
    {464, 0, 496, 1, 1},      {1398, 1403, 1499, 1, 3}, {2796, 2801, 2993, 1, 6},
    {512, 0, 544, 3, 1},      {1542, 1547, 1643, 3, 3},
};

const SizeMapping* MappingOfPlain(uint32_t size) {
  for (const SizeMapping& m : kMappings) {
    if (size == m.plain || (m.plainHead && size == m.plainHead)) return &m;
  }
  return nullptr;
}

const SizeMapping* MappingOfWrapped(uint32_t size) {
  for (const SizeMapping& m : kMappings) {
    if (size == m.wrapped) return &m;
  }
  return nullptr;
}

// The sizes of plain containers as the reader takes them (a bare record, or
// a table with its 5-byte head). Headless tables (1398, 2796, 1542) are only
// writer input, not containers, so they are not reported as "plain given".
bool IsPlainContainerSize(uint32_t size) {
  for (const SizeMapping& m : kMappings) {
    if (size == (m.plainHead ? m.plainHead : m.plain)) return true;
  }
  return false;
}

inline uint32_t RecordSize(uint32_t version) { return version == 1 ? 464 : 512; }

uint32_t WrapRecord(uint32_t version, uint8_t* out, const uint8_t* record,
                    const uint8_t* keyOrDump, uint32_t keyLen) {
  uint32_t len = 0;
  return version == 1 ? WrapRecordV1DerivedKey(out, &len, record, keyOrDump, keyLen)
                      : WrapRecordV3DerivedKey(out, &len, record, keyOrDump, keyLen);
}

// count plain entries to wrapped entries at out (each head copied, its
// record wrapped). Entries before a failing one stay written.
uint32_t WrapEntries(uint8_t* out, const uint8_t* entries, uint32_t version, uint32_t count,
                     const uint8_t* keyOrDump, uint32_t keyLen) {
  const uint32_t rec = RecordSize(version);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* in = entries + k * (rec + 2);
    uint8_t* o = out + k * (rec + 32 + 2);
    o[0] = in[0];
    o[1] = in[1];
    const uint32_t status = WrapRecord(version, o + 2, in + 2, keyOrDump, keyLen);
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

uint32_t WrapCalibrationContainer(uint8_t** out, uint32_t* outSize, const uint8_t* entries,
                                  uint32_t version, int32_t count, const uint8_t* keyOrDump,
                                  uint32_t keyLen) {
  if (!out || !outSize || !entries) return kNoData;
  const bool allowed = (version == 1 && (count == 1 || count == 3 || count == 6)) ||
                       (version == 3 && (count == 1 || count == 3));
  if (!allowed) return kNotAllowed;
  const uint32_t n = static_cast<uint32_t>(count);
  const uint32_t rec = RecordSize(version);
  uint32_t status, size;
  if (n == 1) {
    status = WrapRecord(version, WrapContainerArea, entries + 2, keyOrDump, keyLen);
    size = rec + 32;
  } else {
    status = WrapEntries(WrapContainerArea + kTableHead, entries, version, n, keyOrDump, keyLen);
    size = kTableHead + n * (rec + 34);
  }
  if (status != 0) return status;
  *out = WrapContainerArea;
  *outSize = size;
  return 0;
}

uint32_t WrapCalibrationContainerDefaultKey(uint8_t** out, uint32_t* outSize,
                                            const uint8_t* entries, uint32_t version,
                                            int32_t count) {
  return WrapCalibrationContainer(out, outSize, entries, version, count, nullptr, 0);
}

uint32_t WrapCalibrationContainerDerivedKey(uint8_t* out, uint32_t capacity, const uint8_t* data,
                                            uint32_t size, const uint8_t* keyOrDump,
                                            uint32_t keyLen) {
  if (!out || !data) return kNoData;
  const SizeMapping* m = MappingOfPlain(size);
  if (!m) return kNotAllowed;
  if (capacity < m->wrapped) return kCapacity;
  if (m->entries == 1) return WrapRecord(m->version, out, data, keyOrDump, keyLen);
  std::memset(out, 0, kTableHead);
  const uint8_t* entries = data + (size == m->plainHead ? kTableHead : 0);
  return WrapEntries(out + kTableHead, entries, m->version, m->entries, keyOrDump, keyLen);
}

uint32_t WrapCalibrationData(uint8_t* out, uint32_t* outSize, const uint8_t* data, uint32_t size,
                             const uint8_t* keyOrDump, uint32_t keyLen) {
  if (size == 0) return kNoData;
  if (!out || !outSize || !data) return kNoData;
  uint32_t wrapped = 0;
  const uint32_t status = GetWrappedSize(&wrapped, size);
  if (status != 0) return status;
  std::vector<uint8_t> scratch(wrapped);
  const uint32_t wrapStatus =
      WrapCalibrationContainerDerivedKey(scratch.data(), wrapped, data, size, keyOrDump, keyLen);
  if (wrapStatus != 0) return wrapStatus;
  std::memcpy(out, scratch.data(), wrapped);
  *outSize = wrapped;
  return 0;
}

uint32_t GetWrappedSize(uint32_t* out, uint32_t plainSize) {
  if (!out || plainSize == 0) return kNoData;
  if (const SizeMapping* m = MappingOfPlain(plainSize)) {
    *out = m->wrapped;
    return 0;
  }
  return MappingOfWrapped(plainSize) ? kWrappedGiven : kSizeNotRecognised;
}

uint32_t GetUnwrappedSize(uint32_t* out, uint32_t wrappedSize, uint32_t dumpLen) {
  if (!out || (wrappedSize == 0 && dumpLen == 0)) return kNoData;
  if (const SizeMapping* m = MappingOfWrapped(wrappedSize)) {
    *out = m->plain;
    return 0;
  }
  if (dumpLen == 4096 || dumpLen == 8192) {
    *out = 1542;
    return 0;
  }
  return IsPlainContainerSize(wrappedSize) ? kPlainGiven : kSizeNotRecognised;
}

uint32_t AssembleContainerEntries(uint8_t* out, const uint8_t* recordA, uint32_t lenA,
                                  const uint8_t* recordB, uint32_t lenB, const uint8_t* recordC,
                                  uint32_t lenC, const uint8_t* distances, uint8_t headByte) {
  uint32_t total = 0;
  if (!out || !distances || (lenA && !recordA) || (lenB && !recordB) || (lenC && !recordC)) {
    return kNoData;
  }
  const uint32_t status = ComputeContainerSize(&total, lenA, lenB, lenC);
  if (status != 0) return status;
  std::memset(out, 0, 4);
  out[4] = headByte;
  uint8_t* o = out + kTableHead;
  const uint8_t* records[3] = {recordA, recordB, recordC};
  const uint32_t lens[3] = {lenA, lenB, lenC};
  for (int k = 0; k < 3; ++k) {
    o[0] = 0;
    o[1] = distances[k];
    if (lens[k]) std::memcpy(o + 2, records[k], lens[k]);
    o += 2 + lens[k];
  }
  return 0;
}

uint32_t ComputeContainerSize(uint32_t* out, uint32_t lenA, uint32_t lenB, uint32_t lenC) {
  if (!out) return kNoData;
  const uint64_t total = uint64_t{lenA} + lenB + lenC + 11;
  if (total > std::numeric_limits<uint32_t>::max()) return kCapacity;
  *out = static_cast<uint32_t>(total);
  return 0;
}

int32_t RoundUpToMultiple(int32_t value, int32_t step) {
  if (step == 0) return value;  // no multiple to round to
  const int64_t s = step < 0 ? -int64_t{step} : int64_t{step};
  const int64_t v = value;
  int64_t r = v % s;
  if (r < 0) r += s;
  const int64_t up = r == 0 ? v : v + (s - r);
  return up > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                  : static_cast<int32_t>(up);
}

}  // namespace dmfoq
