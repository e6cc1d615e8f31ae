#pragma once

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// What a behaviour hears when one of its object's solid colliders begins touching another.
// Everything here is transient: valid for the call of OnCollisionEnter only; keep a Ref to
// an object to hold on to it.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  int layer = 0;                     // that object's layer
  Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to; null if static
  Vector3 point{0.0f};               // the deepest contact point, world space
  Vector3 normal{0.0f, 1.0f, 0.0f};  // unit, world space, from the other collider toward this one
  // This side's velocity minus the other side's, at the contact point, after the step that
  // made the contact (units per second).
  Vector3 relativeVelocity{0.0f};
};

}  // namespace engine
