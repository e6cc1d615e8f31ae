#pragma once

#include "game/generation/IObstacleFilter.h"
#include "game/generation/ObstacleSettingSimple.h"

// Puts an obstacle on the first marker of its lane on the piece `setting.index`, pulled
// toward the centre line by half its width, shifted by the offset, turned around on flip.
class SimpleObstacleFilter : public IObstacleFilter {
 public:
  // The setting belongs to the level record and outlives the filter.
  explicit SimpleObstacleFilter(const ObstacleSettingSimple& settingSimple) : setting(settingSimple) {}

  const ObstacleSettingSimple& setting;

  bool Evaluate(engine::Transform& target, RunwayGenerator& runway,
                ObstacleGenerator& obstacleGenerator) override;

  // The width correction on world x: first in by half the width when right of the centre
  // line, then (looking at that result) out by half when left of it.
  static float CorrectWidth(float x, float wide);
};
