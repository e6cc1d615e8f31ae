#pragma once

#include "engine/core/Math.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A particle's colour at a moment of its life.
struct ParticleColorKey {
  float time = 0.0f;  // 0 when emitted, 1 when it dies
  Vector3 color{1.0f};  // red, green, blue, 0 to 1
  float alpha = 1.0f;   // 0 (clear) to 1 (opaque)

  void Fields(FieldVisitor& v) {
    v("time", time, Range{0, 1});
    v("color", color, Min{0});
    v("alpha", alpha, Range{0, 1});
  }
};

}  // namespace engine
