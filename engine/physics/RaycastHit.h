#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// The nearest thing a ray met. The pointers are valid until the next physics step or until
// the objects are destroyed, whichever comes first.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body `collider` belongs to; null if static
  Vector3 point{0.0f};             // world space
  Vector3 normal{0.0f};            // unit, world space, facing the ray's origin
  float distance = 0.0f;           // from the ray's origin, units
};

}  // namespace engine
