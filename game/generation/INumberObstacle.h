#pragma once

#include <cstdint>

struct ObstacleSettingNumber;

// Implemented by an obstacle component that lays itself out from a count (casualties on a
// walking floor, pads of a speed-up floor). Called once per build, after the obstacle has
// its final position and while it is still inactive; the setting outlives the call.
class INumberObstacle {
 public:
  virtual ~INumberObstacle() = default;
  virtual void ObstaclePassNumber(int32_t count, float distance,
                                  const ObstacleSettingNumber& obstacleSettingNumber) = 0;
};
