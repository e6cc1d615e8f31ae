#pragma once

#include <cstdint>

namespace engine {

// The particles' own random generator (PCG32, O'Neill 2014). Effects draw only from it,
// never from a level's generator or the engine's global source, so an effect changes
// neither a level's layout nor anything else that draws random numbers.
class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint32_t NextUInt();
  // A float in [0, 1).
  float Value();
  // A float in [min, max) (min when max <= min).
  float Range(float min, float max);

 private:
  uint64_t _state = 0;
  uint64_t _increment = 0;
};

}  // namespace engine
