#pragma once

#include "engine/core/Math.h"

namespace engine {

// The geometry of one collider in its object's local space, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center{0.0f};
  Vector3 size{1.0f};    // box: full edge lengths
  float radius = 0.5f;   // sphere and capsule
  float height = 2.0f;   // capsule: end to end, caps included
  int direction = 1;     // capsule: its long axis, 0 = x, 1 = y, 2 = z
};

}  // namespace engine
