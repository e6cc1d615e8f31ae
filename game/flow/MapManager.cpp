/*
 * Keeps the running state and announces its changes through gameType. Start asks the
 * LevelController to build, and that build comes back through GameBuild if its gameCtrl is set.
 */
#include "game/flow/MapManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/common/GamePause.h"
#include "game/common/GameServices.h"
#include "game/flow/LevelController.h"
#include "game/generation/RunwayGenerator.h"

MapManager* MapManager::instance(const engine::Scene& scene) {
  return GameServices::Get<MapManager>(scene);
}

void MapManager::Fields(engine::FieldVisitor& v) { v("debug", debug); }

void MapManager::Awake() {
  GameServices::Of(scene()).Publish(*this);
  gameType = GameType();
}

void MapManager::Start() {
  if (LevelController* level = LevelController::instance(scene())) {
    level->BuildLevel();
  } else {
    engine::Log::Error("No LevelController in the scene: nothing is built");
  }
}

void MapManager::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

void MapManager::GameBuild(const LevelItem& level, RunwayGenerator& map, bool editor) {
  (void)editor;
  // The level is copied, but the map is only referred to.
  nowLevel = level;
  currentMap = &map;
}

void MapManager::GameStart() {
  // Set before the event, so listeners already read the new state.
  running = true;
  GamePause::Of(scene()).SetRunningGame(this);
  gameType.Invoke(true);
}

void MapManager::GameEnd() {
  running = false;
  // Looked up rather than fetched with Of, which would create a pause system just to clear it.
  if (GamePause* pause = scene().GetSystem<GamePause>()) pause->SetRunningGame(nullptr);
  gameType.Invoke(false);
}
