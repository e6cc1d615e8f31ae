#pragma once

namespace engine {
class Transform;
}
class RunwayGenerator;
class ObstacleGenerator;

// A placement rule for one obstacle object on the laid track.
class IObstacleFilter {
 public:
  virtual ~IObstacleFilter() = default;
  // Positions `target` on `runway`'s track. False (with one error-log line naming the
  // object) when the setting names a piece or lane marker the track does not have; the
  // target is then left where it was.
  virtual bool Evaluate(engine::Transform& target, RunwayGenerator& runway,
                        ObstacleGenerator& obstacleGenerator) = 0;
};
