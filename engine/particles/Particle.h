#pragma once

#include "engine/core/Math.h"

namespace engine {

// One living particle of a system's pool.
struct Particle {
  // World space, or the emitter's own space (unscaled) for a system that simulates locally.
  Vector3 position{0.0f};
  Vector3 velocity{0.0f};  // units per second, in the same space
  float age = 0.0f;        // seconds since it was emitted
  float lifetime = 1.0f;   // seconds it lives
  float startSize = 1.0f;  // units across
  float size = 1.0f;       // now: the start size times the size over its life
  glm::vec4 color{1.0f};   // now: red, green, blue, alpha (x, y, z, w), 0 to 1
};

}  // namespace engine
