#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// A row of decorative islands to build: how many pieces, and the seed of the template
// shuffle.
struct IslandInfo {
  int32_t length = 0;
  int32_t seed = 0;

  void Fields(engine::FieldVisitor& v) {
    v("length", length);
    v("seed", seed);
  }
};
