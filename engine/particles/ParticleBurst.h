#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// A number of particles emitted at once, at a moment of every emission cycle.
struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle, from 0 up to the cycle's duration
  int32_t count = 10;

  void Fields(FieldVisitor& v) {
    v("time", time, Min{0});
    v("count", count, Min{0});
  }
};

}  // namespace engine
