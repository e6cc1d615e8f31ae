#pragma once

#include "game/generation/ObstacleSettingNumber.h"
#include "game/generation/SimpleObstacleFilter.h"

// Positions an obstacle like SimpleObstacleFilter, then hands its INumberObstacle
// component (when it has one) the setting's count and distance.
class NumberObstacleFilter final : public SimpleObstacleFilter {
 public:
  explicit NumberObstacleFilter(const ObstacleSettingNumber& settingSimple)
      : SimpleObstacleFilter(settingSimple), setting(settingSimple) {}

  // The same record as the inherited `setting`, seen with its count.
  const ObstacleSettingNumber& setting;

  bool Evaluate(engine::Transform& target, RunwayGenerator& runway,
                ObstacleGenerator& obstacleGenerator) override;
};
