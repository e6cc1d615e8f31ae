#pragma once

#include <cstdint>

namespace engine {

// A small, fast generator of 32-bit draws (PCG32, O'Neill 2014), written out in integer
// arithmetic so that every build draws the same sequence from the same seed. The sources
// that need not follow a level's exact arithmetic (the global source, the particles) are
// built on it; each maps draws to its ranges itself, never through a standard library
// distribution, whose results differ between standard libraries.
class Pcg32 {
 public:
  explicit Pcg32(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextUInt();
  // An integer in [0, bound), every one equally likely (0 when bound is 0).
  uint32_t Below(uint32_t bound);

 private:
  uint64_t _state = 0;
  uint64_t _increment = 0;
};

}  // namespace engine
