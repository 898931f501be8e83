// The ISAAC generator (Bob Jenkins, 1996) with a 256-word state: the random
// pool behind envelope header filler bytes and initialisation vectors.
// Not a key source: any seed serves.
#ifndef DMFOQ_CALIB_ISAAC_H_
#define DMFOQ_CALIB_ISAAC_H_

#include <cstdint>

namespace dmfoq {

constexpr uint32_t kRandomPoolWords = 256;

struct RandomPool {
  uint32_t results[kRandomPoolWords];  // randrsl: the seed on entry to InitRandomPool
  uint32_t memory[kRandomPoolWords];   // mm
  uint32_t a, b, c;                    // the three accumulators
  uint32_t unread;                     // results not yet drawn
};

// ISAAC initialisation (randinit): with useSeed non-zero the current
// results[] are mixed in as the seed. Runs one generation step and marks all
// 256 results unread.
void InitRandomPool(RandomPool* pool, uint32_t useSeed);

// One ISAAC generation step: 256 fresh results in results[].
void RefillRandomPool(RandomPool* pool);

// Next unread result (refilling when none is left), low 8 bits. Results are
// drawn from the top of the array down, as the reference generator does.
uint8_t DrawRandomByte(RandomPool* pool);

}  // namespace dmfoq

#endif  // DMFOQ_CALIB_ISAAC_H_
