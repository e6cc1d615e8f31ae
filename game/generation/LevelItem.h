#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

#include "game/generation/ObstacleItem.h"
#include "game/generation/Runway.h"

// One level: the track to lay and the obstacles to place on it, in list order, and the
// share of its casualties a player must save for each of its stars.
struct LevelItem {
  std::string levelname;  // shown on the start and game-over screens; never empty
  std::vector<ObstacleItem> obstacleSetting;
  Runway map;
  // The shares saved (0 to 1, rising) for one, two and three stars; all 0: the game's own
  // (a third, two thirds, nine tenths).
  engine::Vector3 stars{0.0f};

  void Fields(engine::FieldVisitor& v) {
    v("levelname", levelname, engine::Required{});
    v("obstacleSetting", obstacleSetting);
    v("map", map);
    v("stars", stars, engine::Range{0.0f, 1.0f});
  }
};
