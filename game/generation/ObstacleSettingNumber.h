#pragma once

#include "game/generation/ObstacleSettingSimple.h"

// A placement that also hands the obstacle a count and a distance, whose meaning belongs
// to the obstacle.
struct ObstacleSettingNumber : ObstacleSettingSimple {
  // The authoring range of both, kept because the obstacle makes `count` members.
  static constexpr int32_t kMaxCount = 100;
  static constexpr float kMaxDistance = 100.0f;

  int32_t count = 0;
  float distance = 0.0f;

  void Fields(engine::FieldVisitor& v) override {
    ObstacleSettingSimple::Fields(v);
    v("count", count, engine::Range{0, kMaxCount});
    v("distance", distance, engine::Range{0, kMaxDistance});
  }
};
