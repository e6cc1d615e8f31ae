#pragma once

#include <string>
#include <vector>

#include "game/generation/ObstacleItem.h"
#include "game/generation/Runway.h"

// One level: the track to lay and the obstacles to place on it, in list order.
struct LevelItem {
  std::string levelname;  // shown on the start and game-over screens; never empty
  std::vector<ObstacleItem> obstacleSetting;
  Runway map;

  void Fields(engine::FieldVisitor& v) {
    v("levelname", levelname, engine::Required{});
    v("obstacleSetting", obstacleSetting);
    v("map", map);
  }
};
