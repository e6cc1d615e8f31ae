#pragma once

#include <cstdint>

#include "engine/core/Pcg32.h"

namespace engine {

// The particles' own random generator. Effects draw only from it, never from a level's
// generator or the engine's global source, so an effect changes neither a level's layout
// nor anything else that draws random numbers.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0x853c49e6748fea9bULL) : _bits(seed) {}

  void Seed(uint64_t seed) { _bits.Seed(seed); }
  uint32_t NextUInt() { return _bits.NextUInt(); }
  // A float in [0, 1).
  float Value();
  // A float in [min, max) (min when max <= min).
  float Range(float min, float max);

 private:
  Pcg32 _bits;
};

}  // namespace engine
