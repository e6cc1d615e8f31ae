/*
 * Runs the inherited placement first and passes the numbers on only when it succeeds.
 */
#include "game/generation/NumberObstacleFilter.h"

#include "engine/scene/GameObject.h"
#include "game/generation/INumberObstacle.h"

bool NumberObstacleFilter::Evaluate(engine::Transform& target, RunwayGenerator& runway,
                                    ObstacleGenerator& obstacleGenerator) {
  if (!SimpleObstacleFilter::Evaluate(target, runway, obstacleGenerator)) return false;
  // An obstacle without the component still counts as placed, so the result stays true.
  if (auto* counted = target.gameObject().GetComponent<INumberObstacle>()) {
    counted->ObstaclePassNumber(setting.count, setting.distance, setting);
  }
  return true;
}
