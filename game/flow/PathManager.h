#pragma once

#include "game/flow/MapManager.h"

// A game-state holder that keeps no level: the build hand-over does nothing.
class PathManager final : public MapManager {
  ENGINE_COMPONENT(PathManager)

 public:
  void GameBuild(const LevelItem& level, RunwayGenerator& map, bool editor = false) override;
};
