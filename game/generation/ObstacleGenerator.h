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
  LevelItem currentLevel;  // the level of the last Generate, copied: its list may change

  // Replaces the container and places every item of `level` in list order (an item
  // without a template is skipped). Play mode gives the old container's objects back to
  // the scene's DictPool and takes the new ones from it, inactive until placed; authoring
  // mode destroys the old container at once and makes plain copies that keep the
  // template's placement as world values and stay active while they are placed. Values
  // outside their fields' rules are held to them, with an error-log line each. A counted
  // obstacle's setting is valid during its ObstaclePassNumber call only.
  ObstacleGenerator& Generate(const LevelItem& level, RunwayGenerator& runway, bool editor = false);
  // The world position lane `obP` of `point` offers: its first marker, or for Random a
  // point of the W × W square around the centre marker drawn from the level seed plus
  // `index`. Values outside the enumeration read as Center. The origin when the lane has
  // no marker.
  engine::Vector3 PointsToPoint(const ::Points& point, ObstaclePosition obP, int32_t index = 0) const;

 private:
  engine::Vector3 PointToRandom(const engine::Vector3& pos, int32_t seed) const;
};
