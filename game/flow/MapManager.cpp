/*
 * Builds the level on Start and announces the game's start and end. GameStart and GameEnd set
 * running before they raise gameType, so listeners already read the new state.
 */
#include "game/flow/MapManager.h"

#include "engine/core/Log.h"
#include "game/flow/LevelController.h"
#include "game/generation/RunwayGenerator.h"

void MapManager::Fields(engine::FieldVisitor& v) { v("debug", debug); }

void MapManager::Awake() {
  instance = this;
  gameType = GameType();
}

void MapManager::Start() {
  if (LevelController* level = LevelController::instance.Get()) {
    level->BuildLevel();
  } else {
    engine::Log::Error("No LevelController in the scene: nothing is built");
  }
}

void MapManager::OnDestroy() {
  // A holder that woke later has taken the instance over and must keep it.
  if (instance == this) instance = nullptr;
}

void MapManager::GameBuild(const LevelItem& level, RunwayGenerator& map, bool editor) {
  (void)editor;
  nowLevel = level;
  currentMap = &map;
}

void MapManager::GameStart() {
  running = true;
  gameType.Invoke(true);
}

void MapManager::GameEnd() {
  running = false;
  gameType.Invoke(false);
}
