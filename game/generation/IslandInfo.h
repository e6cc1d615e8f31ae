#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// A row of decorative islands to build: how many pieces, and the seed of the template
// shuffle.
struct IslandInfo {
  // The longest row: each piece is a copy of a template.
  static constexpr int32_t kMaxLength = 1000;

  int32_t length = 0;  // 0 or less lays none
  int32_t seed = 0;

  void Fields(engine::FieldVisitor& v) {
    v("length", length, engine::Max{kMaxLength});
    v("seed", seed);
  }
};
