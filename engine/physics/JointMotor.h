#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A joint's angular motor: it turns the joint toward `targetRotation` (the rotation of the
// joint's body relative to the connected one, from the rest the joint was made in) with at
// most `strength` newton metres, and holds it there. It works within the joint's limits.
struct JointMotor {
  bool enabled = false;
  float strength = 0.0f;  // newton metres
  Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};  // in the joint's frame; Euler degrees in content

  void Fields(FieldVisitor& v) {
    v("enabled", enabled);
    v("strength", strength, Min{0});
    v("targetRotation", targetRotation);
  }
};

}  // namespace engine
