#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A bone's local rotation at a moment of a clip. Content writes the rotation as Euler
// degrees ([x, y, z], applied z, then x, then y).
struct RotationKey {
  float time = 0.0f;  // seconds from the start of the clip
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};

  void Fields(FieldVisitor& v) {
    v("time", time, Min{0});
    v("rotation", rotation);
  }
};

}  // namespace engine
