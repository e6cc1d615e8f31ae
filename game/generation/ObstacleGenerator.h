#pragma once

#include <string>

#include "engine/scene/Behaviour.h"
#include "game/generation/LevelItem.h"
#include "game/generation/ObstaclePosition.h"
#include "game/generation/Points.h"

class RunwayGenerator;

// Places a level's obstacles on the track just laid: each item's template from the pool (a
// plain copy in authoring mode) under "Generated Obstacles", positioned by its filter.
class ObstacleGenerator final : public engine::Behaviour {
  ENGINE_COMPONENT(ObstacleGenerator)

 public:
  static constexpr const char* TileName = "Generated Obstacles";

  float runWayWide = 0.0f;  // copied from the runway generator at each Generate
  engine::Ref<RunwayGenerator> currentRunway;
  const LevelItem* currentLevel = nullptr;  // the level of the last Generate

  ObstacleGenerator& Generate(const LevelItem& level, RunwayGenerator& runway, bool editor = false);
  // The world position lane `obP` of `point` offers; `index` feeds a Random lane's seed.
  engine::Vector3 PointsToPoint(const ::Points& point, ObstaclePosition obP, int32_t index = 0) const;

 private:
  engine::Vector3 PointToRandom(const engine::Vector3& pos, int32_t seed) const;
};
