#pragma once

#include <cstdint>

#include "engine/scene/FieldVisitor.h"

// The track request of one level.
struct Runway {
  // The most pieces a level lays: past it a level takes minutes to lay and gigabytes to hold.
  static constexpr int32_t kMaxLength = 1000;

  int32_t length = 0;  // pieces laid between the start and end sections; 0 or less lays none
  // Seeds the piece choice and the level's shared generator; plus an obstacle's index, the
  // random lane position of that obstacle.
  int32_t seed = 0;

  void Fields(engine::FieldVisitor& v) {
    v("length", length, engine::Max{kMaxLength});
    v("seed", seed);
  }
};
