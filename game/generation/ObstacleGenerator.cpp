#include "game/generation/ObstacleGenerator.h"

#include "game/generation/RunwayGenerator.h"

// The placement itself arrives with the obstacle builder; until then a build places none.
ObstacleGenerator& ObstacleGenerator::Generate(const LevelItem& level, RunwayGenerator& runway,
                                               bool editor) {
  (void)editor;
  currentRunway = &runway;
  currentLevel = &level;
  runWayWide = runway.runWayWide;
  return *this;
}

engine::Vector3 ObstacleGenerator::PointsToPoint(const ::Points& point, ObstaclePosition obP,
                                                 int32_t index) const {
  (void)point;
  (void)obP;
  (void)index;
  return engine::Vector3(0.0f);
}

engine::Vector3 ObstacleGenerator::PointToRandom(const engine::Vector3& pos, int32_t seed) const {
  (void)seed;
  return pos;
}
