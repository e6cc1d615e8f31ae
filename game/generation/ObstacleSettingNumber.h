#pragma once

#include "game/generation/ObstacleSettingSimple.h"

// A placement that also hands the obstacle a count and a distance, whose meaning belongs
// to the obstacle.
struct ObstacleSettingNumber : ObstacleSettingSimple {
  int32_t count = 0;      // authoring range 0 to 100
  float distance = 0.0f;  // authoring range 0 to 100

  void Fields(engine::FieldVisitor& v) override {
    ObstacleSettingSimple::Fields(v);
    v("count", count);
    v("distance", distance);
  }
};
