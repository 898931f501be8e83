// Fixed constants of the key derivation from a module memory dump: the
// regions of each layout, the markers that tell layouts apart, the fill and
// marker bytes. A key derived under other constants opens no record wrapped
// under these, so they are defined here once.
#ifndef DMFOQ_CALIB_DUMP_KEY_CONSTANTS_H_
#define DMFOQ_CALIB_DUMP_KEY_CONSTANTS_H_

#include <cstdint>

namespace dmfoq {
namespace dump_key {

constexpr uint32_t kWorkBlockSize = 64;  // largest gather (8192 first layout: 39 bytes)
constexpr uint32_t kDerivedBlockSize = 32;

// 1024 bytes: the second layout is marked by the values 2, 2 in one of three
// byte pairs.
constexpr uint32_t kPairMarkers1024[3] = {544, 559, 574};
constexpr uint8_t kPairMarkerValue = 2;
// First layout: fold groups at 128, 64, 0 (fields of 3, 5, 10 bytes at +0,
// +16, +21), sum groups of 11 bytes at 512, 448, 384, and 11 bytes at 320
// XORed into key bytes 20..30. The derived block goes into key bytes 4..11.
constexpr uint32_t kFoldGroups[3] = {128, 64, 0};
constexpr uint32_t kFoldFieldOffset[3] = {0, 16, 21};
constexpr uint32_t kFoldFieldLength[3] = {3, 5, 10};
constexpr uint32_t kFoldSumGroups[3] = {512, 448, 384};
constexpr uint32_t kFoldSumLength = 11;
constexpr uint8_t kFoldZeroFieldByte = 0x6B;  // stands for an all-zero folded field
constexpr uint16_t kFoldBias[3] = {0x1D2B, 0x4E1F, 0x3C4D};
constexpr uint32_t kFirst1024Extra = 320;
constexpr uint32_t kFirst1024ExtraLength = 11;
constexpr uint32_t kFirst1024ExtraKeyAt = 20;
constexpr uint32_t kFirst1024DerivedKeyAt = 4;
// Second layout: the 63 bytes from 544.
constexpr uint32_t kSecond1024Region = 544;
constexpr uint8_t kSecond1024Marker = 0xC5;

// 2048 bytes: the 256 bytes from 0.
constexpr uint32_t kRegion2048Length = 256;
constexpr uint8_t kMarker2048 = 0x00;

// 4096 bytes: bytes 11..14 and the 10 bytes from 1567 over a filled block.
constexpr uint32_t kIdentity4096 = 11;
constexpr uint32_t kRegion4096 = 1567;
constexpr uint32_t kRegion4096Length = 10;
constexpr uint8_t kFill4096 = 0x5C;
constexpr uint8_t kMarker4096 = 0x3A;

// 8192 bytes, first layout: byte 3663 and bytes 0, 1, 4, 5 hold these values.
constexpr uint32_t kMarkerAt8192A[5] = {3663, 0, 1, 4, 5};
constexpr uint8_t kMarkerValue8192A[5] = {0x33, 0x56, 0x58, 0x01, 0x03};
constexpr uint32_t kRegion8192A = 3625;  // 10 bytes, after bytes 0..28
constexpr uint8_t kMarker8192A = 0x81;
// Second layout: layout byte 4120 equal to 2 and flag bytes 4112..4114, each
// 0 or 1, not all 0.
constexpr uint32_t kLayoutByte8192 = 4120;
constexpr uint8_t kLayoutValue8192B = 2;
constexpr uint32_t kFlagBytes8192 = 4112;
constexpr uint32_t kRegion8192B = 512;
constexpr uint32_t kRegion8192BLength = 1109;  // 512..1620
constexpr uint32_t kTail8192B = 2048;          // 6 bytes
constexpr uint8_t kFill8192B = 0xA7;
constexpr uint8_t kMarker8192B = 0x4D;
// Fallback layout: bytes 0..31, 16 bytes from 4096, 128 bytes from 6144.
constexpr uint32_t kRegion8192C1 = 4096;
constexpr uint32_t kRegion8192C1Length = 16;
constexpr uint32_t kRegion8192C2 = 6144;
constexpr uint32_t kRegion8192C2Length = 128;

}  // namespace dump_key
}  // namespace dmfoq

#endif  // DMFOQ_CALIB_DUMP_KEY_CONSTANTS_H_
