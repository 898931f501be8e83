// The calibration container key from a camera module memory dump, and the
// other values found in a dump (embedded container, identity words, focus
// values).
//
// Supported dump sizes: 1024, 2048, 4096, 8192 bytes. Every function reads
// only inside the dump length it is given; the caller's buffer must hold that
// many bytes.
#ifndef DMFOQ_CALIB_DUMP_KEY_H_
#define DMFOQ_CALIB_DUMP_KEY_H_

#include <cstdint>

#include "calib/default_key.h"

namespace dmfoq {

constexpr uint32_t kDumpEmbeddedContainerSize = 1643;
constexpr uint32_t kCalibKeySizeBytes = 32;

// 32-byte key from a dump of len bytes into key (cleared first). 1 when a key
// was derived, 0 when len is not a supported size or dump/key is null (the key
// then stays all zero where key is not null).
uint32_t DeriveCalibrationKey(uint32_t len, const uint8_t* dump, uint8_t* key);

// Key choice of every calibration reader and writer: keyOrDump null gives the
// built-in key, len 32 copies the 32 bytes given, any other len derives the
// key from the len-byte dump. 0, or 0x600C when the derivation fails.
uint32_t ResolveCalibrationKey(uint8_t* key, const uint8_t* keyOrDump, uint32_t len);

// 4096- or 8192-byte dump: copies the 1643-byte embedded container into out,
// sets *size to 1643 and returns 1. Any other len returns 0, touching nothing.
uint32_t ExtractCalibrationFromDump(uint32_t len, const uint8_t* dump, uint32_t* size,
                                    uint8_t* out);

// 8192-byte dump: the four identity words (u16 LE at 18, 20, 2066, 2068) and
// 1; otherwise 0 and nothing written.
uint32_t ReadDumpWords(uint32_t len, const uint8_t* dump, uint16_t* a, uint16_t* b, uint16_t* c,
                       uint16_t* d);

// Focus values of an 8192-byte dump (the buffer must hold 8192 bytes) for
// kind 5 or 6 (four big-endian words); 1, or 0 for another kind with nothing
// written.
uint32_t ReadDumpFocusValues(uint32_t kind, const uint8_t* dump, float* slope, float* base);

// Copies the first min(size, 6) bytes of "0.003" and its zero byte into buf;
// a negative size copies nothing.
void GetDumpLibraryVersion(char* buf, int32_t size);

// Mixing functions of the derivation (pure integer arithmetic). The Third
// forms split region[0, length) into thirds, sum each third and combine the
// sums by selector (0 for an unknown selector), reduced to 16 bits.
uint16_t MixKeySourceThirdA(const uint8_t* region, int32_t length, int32_t selector);
uint16_t MixKeySourceThirdB(const uint8_t* region, int32_t length, int32_t selector);
uint16_t MixKeySourceThirdC(const uint8_t* region, int32_t length, int32_t selector);
uint16_t MixKeySourceThirdD(const uint8_t* region, int32_t length, int32_t selector);
uint16_t MixKeySourceThirdE(const uint8_t* region, int32_t length, int32_t selector);
// The same over a 63-byte region with 21-byte thirds, selectors 0 to 2.
uint16_t MixKeySourceWord(const uint8_t* region63, uint32_t selector);
// Seven bytes folded from the 64-byte-spaced groups of a 1024-byte dump.
void FoldKeySourceBlocks(const uint8_t* dump, uint8_t* out7);
// The derived block of a dump into derived (32 bytes) and its length (0 for
// an unsupported size); returns 1.
uint32_t DeriveKeyWords(uint32_t len, const uint8_t* dump, uint32_t* derivedLen,
                        uint8_t* derived);
// Key from a 32-byte work block and an 8-byte derived block:
// key = block, key[16..23] ^= block[0..7], key[24..31] ^= derived[0..7].
void PackKeyBytes(const uint8_t* workBlock, uint8_t* key, const uint8_t* derived);
// Two further forms of the fold over a 1024-byte dump: one derived byte; and
// derived bytes left in a process-wide block and XORed into a 32-byte key.
uint8_t MixKeySourceVariant618(const uint8_t* dump);
void MixKeySourceVariant619(const uint8_t* dump, uint8_t* key);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_DUMP_KEY_H_
