#pragma once

#include "engine/scene/FieldVisitor.h"

namespace engine {

// A particle's size over its life, as a factor of its start size, at a moment of its life.
struct ParticleSizeKey {
  float time = 0.0f;  // 0 when emitted, 1 when it dies
  float size = 1.0f;

  void Fields(FieldVisitor& v) {
    v("time", time, Range{0, 1});
    v("size", size, Min{0});
  }
};

}  // namespace engine
