// Fuzzes the calibration container reader with arbitrary bytes at every
// recognised container size and at the input's own size, with no key, a
// 32-byte key, module memory dumps of every supported length, lengths that
// give no key (negative ones included) and the no-blob paths.
//
// Input: byte 0 picks the key source, byte 1 the container size; then the
// key or dump bytes, then the container bytes (both zero-padded when the
// input runs short). Every buffer is allocated at exactly its claimed length
// so that a read past it is reported.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "calib/calibration_container.h"
#include "calib/calibration_select.h"

namespace {

constexpr uint32_t kSizes[] = {464, 466, 496, 1403, 2801, 1499, 2993,
                               512, 514, 544, 1547, 1643};
constexpr int32_t kDumpLengths[] = {1024, 2048, 4096, 8192};
constexpr int32_t kOddLengths[] = {-1, 0, 31, 33, INT32_MIN, 100, -4096, 4095};

volatile uint32_t gSink;

// Takes n bytes from the input (zero after its end) into an exact buffer.
std::vector<uint8_t> Take(const uint8_t*& data, size_t& left, size_t n) {
  std::vector<uint8_t> out(n, 0);
  const size_t m = n < left ? n : left;
  if (m) std::memcpy(out.data(), data, m);
  data += m;
  left -= m;
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0], sel = data[1];
  data += 2;
  size -= 2;

  const uint32_t source = mode % 6;
  const int32_t dumpLen = kDumpLengths[(mode >> 3) & 3];
  int32_t keyLen = 0;
  bool withKey = true, withBlob = true;
  switch (source) {
    case 0: withKey = false; break;                               // built-in key
    case 1: keyLen = 32; break;                                   // the key itself
    case 2: keyLen = dumpLen; break;                              // key derived from a dump
    case 3: keyLen = dumpLen; withBlob = false; break;            // container inside the dump
    case 4: keyLen = kOddLengths[(mode >> 3) & 7]; break;         // lengths that give no key
    default: withKey = false; withBlob = (mode & 8) != 0; break;  // nothing, or a keyless blob
  }
  std::vector<uint8_t> key;
  if (withKey) key = Take(data, size, keyLen > 0 ? static_cast<size_t>(keyLen) : 1);

  // A recognised size for most inputs; otherwise whatever is left.
  const uint32_t blobSize = sel < 240 ? kSizes[sel % 12] : static_cast<uint32_t>(size);
  std::vector<uint8_t> blob = Take(data, size, blobSize);

  uint8_t* table = nullptr;
  uint32_t version = 0, count = 0;
  const uint32_t status =
      dmfoq::LoadCalibration(&table, &version, &count, withBlob ? blob.data() : nullptr,
                             withBlob ? blobSize : (sel & 1 ? 0u : blobSize),
                             withKey ? key.data() : nullptr, keyLen);
  uint32_t sink = status;
  if (status == 0) {
    const uint32_t entrySize = version == 1 ? 466 : 514;
    for (uint32_t i = 0; i < count * entrySize; ++i) sink = sink * 31 + table[i];
    uint8_t record[464];
    int32_t lens = 0;
    std::memcpy(&lens, blob.data(), blob.size() < 4 ? blob.size() : 4);
    sink += dmfoq::SelectCalibrationEntry(record, lens, static_cast<int16_t>(sel) - 100);
    sink += record[0] + record[463];
  }
  // The raw-table choice reads the same bytes as a headless entry table.
  uint16_t index = 0;
  dmfoq::SelectTableEntryIndex(&index, blob.data(), blobSize, static_cast<int32_t>(mode) * 7);
  gSink = sink + index;
  return 0;
}
