/*
 * Turns a 64-bit state into random integers and floats: each draw advances the state once through
 * NextUInt, so the same seed and the same order of calls give the same values.
 */
#include "engine/particles/ParticleRandom.h"

namespace engine {

void ParticleRandom::Seed(uint64_t seed) {
  _state = 0;
  _increment = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  NextUInt();
  _state += seed;
  NextUInt();
}

uint32_t ParticleRandom::NextUInt() {
  const uint64_t old = _state;
  _state = old * 6364136223846793005ULL + _increment;
  const auto shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rotation = static_cast<uint32_t>(old >> 59u);
  return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float ParticleRandom::Value() {
  // The top 24 bits: every value is exact in a float and below 1.
  return static_cast<float>(NextUInt() >> 8u) * (1.0f / 16777216.0f);
}

float ParticleRandom::Range(float min, float max) {
  // The negated test also catches a NaN end; this path returns without taking a draw.
  if (!(max > min)) return min;
  return min + (max - min) * Value();
}

}  // namespace engine
