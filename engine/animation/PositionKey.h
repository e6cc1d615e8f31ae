#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A bone's local position at a moment of a clip (the hips lowered to sit or lie, say).
struct PositionKey {
  float time = 0.0f;  // seconds from the start of the clip
  Vector3 position{0.0f};

  void Fields(FieldVisitor& v) {
    v("time", time, Min{0});
    v("position", position);
  }
};

}  // namespace engine
