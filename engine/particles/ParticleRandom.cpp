#include "engine/particles/ParticleRandom.h"

namespace engine {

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
