#pragma once

#include <memory>

#include "game/generation/IObstacleFilter.h"
#include "game/generation/ObstacleSetting.h"

// Chooses the placement rule of an obstacle setting.
class ObstacleFilterFactory {
 public:
  ObstacleFilterFactory() = delete;

  // A NumberObstacleFilter for Number, a SimpleObstacleFilter for Simple, null for any
  // other value. The filter refers to `setting`, which must outlive it.
  static std::unique_ptr<IObstacleFilter> CreateFilter(const ObstacleSetting& setting);
};
