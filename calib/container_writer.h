// Writer side of the calibration containers: wraps plain records and tables
// into the wrapped container layouts, and maps sizes between the two forms.
//
//   plain size      wrapped size   layout
//   464             496            one version 1 record
//   1398 / 1403     1499           three version 1 entries (without / with the 5-byte head)
//   2796 / 2801     2993           six version 1 entries
//   512             544            one version 3 record
//   1542 / 1547     1643           three version 3 entries
//
// Keys: keyOrDump null gives the built-in key, keyLen 32 the 32 bytes given,
// any other keyLen a key derived from the dump (0x600C when that fails);
// tables resolve the key once per entry. Status codes: 0x6002 size not
// recognised, 0x600A no data (or a null pointer), 0x600C key derivation
// failed, 0x600E version / count / plain size not allowed, 0x6011 output
// capacity too small, 0x6012 plain size where a wrapped one is expected,
// 0x6013 wrapped size where a plain one is expected.
#ifndef DMFOQ_CALIB_CONTAINER_WRITER_H_
#define DMFOQ_CALIB_CONTAINER_WRITER_H_

#include <cstdint>

namespace dmfoq {

constexpr uint32_t kWrapContainerAreaSize = 2993;
// Output area of WrapCalibrationContainer(DefaultKey); valid until the next
// call. The 5 bytes in front of a table keep what the area held.
extern uint8_t WrapContainerArea[kWrapContainerAreaSize];

// entries: count plain entries (466 bytes for version 1, 514 for version 3,
// u8 id + u8 distanceTenths + record). Version 1: count 1 (496 out, entry
// head dropped), 3 (1499) or 6 (2993); version 3: count 1 (544) or 3 (1643).
uint32_t WrapCalibrationContainer(uint8_t** out, uint32_t* outSize, const uint8_t* entries,
                                  uint32_t version, int32_t count, const uint8_t* keyOrDump,
                                  uint32_t keyLen);
uint32_t WrapCalibrationContainerDefaultKey(uint8_t** out, uint32_t* outSize,
                                            const uint8_t* entries, uint32_t version,
                                            int32_t count);
// Driven by the plain size of the table above; writes the wrapped container
// into out (capacity bytes, checked before anything is written).
uint32_t WrapCalibrationContainerDerivedKey(uint8_t* out, uint32_t capacity, const uint8_t* data,
                                            uint32_t size, const uint8_t* keyOrDump,
                                            uint32_t keyLen);
// The same through a scratch buffer; out must hold the wrapped size, which
// is written to *outSize.
uint32_t WrapCalibrationData(uint8_t* out, uint32_t* outSize, const uint8_t* data, uint32_t size,
                             const uint8_t* keyOrDump, uint32_t keyLen);

uint32_t GetWrappedSize(uint32_t* out, uint32_t plainSize);
// A dumpLen of 4096 or 8192 stands for the container inside a dump (1542).
// A plain container size (464, 1403, 2801, 512, 1547) gives 0x6012, any
// other size 0x6002.
uint32_t GetUnwrappedSize(uint32_t* out, uint32_t wrappedSize, uint32_t dumpLen);

// Three-entry container: bytes 0..3 zero, byte 4 headByte, then three
// entries {0, distances[k], record k}. out must hold ComputeContainerSize.
uint32_t AssembleContainerEntries(uint8_t* out, const uint8_t* recordA, uint32_t lenA,
                                  const uint8_t* recordB, uint32_t lenB, const uint8_t* recordC,
                                  uint32_t lenC, const uint8_t* distances, uint8_t headByte);
// *out = lenA + lenB + lenC + 11; 0x6011 when that does not fit 32 bits.
uint32_t ComputeContainerSize(uint32_t* out, uint32_t lenA, uint32_t lenB, uint32_t lenC);

// Smallest multiple of |step| that is >= value; value itself for step 0.
// Results beyond the i32 range saturate.
int32_t RoundUpToMultiple(int32_t value, int32_t step);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_CONTAINER_WRITER_H_
