/*
 * Overrides the build hand-over with an empty body, leaving nowLevel unset.
 */
#include "game/flow/PathManager.h"

void PathManager::GameBuild(const LevelItem& level, RunwayGenerator& map, bool editor) {
  (void)level;
  (void)map;
  (void)editor;
}
