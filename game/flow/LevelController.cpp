#include "game/flow/LevelController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/common/GameServices.h"
#include "game/flow/MapManager.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

LevelController* LevelController::instance(const engine::Scene& scene) {
  return GameServices::Get<LevelController>(scene);
}

void LevelController::Fields(engine::FieldVisitor& v) {
  v("deleteAll", deleteAll);
  v("loopLevel", loopLevel);
  v("passLevelOne", passLevelOne);
  v("maxDepenetrationVelocity", maxDepenetrationVelocity, engine::Min{0.0f});
  v("map", map, engine::Required{});
  v("gameCtrl", gameCtrl);
  v("obstacleCtrl", obstacleCtrl);
  v("levelIndex", levelIndex);
  v("levelList", levelList, engine::Required{});
  v("waterClearBeforeFinish", waterClearBeforeFinish, engine::Range{0.0f, 10000.0f});
}

void LevelController::Awake() {
  engine::PrefStore& prefs = scene().prefs();
  if (deleteAll) prefs.DeleteAll();
  GameServices& services = GameServices::Of(scene());
  services.Publish(*this);
  services.PublishLevelRandom(*this, Rand);
  if (!deleteAll) {
    const int32_t stored = prefs.GetInt(kLevelIndexKey, 0);
    levelIndex = stored >= 1 ? stored : 0;
  }
  engine::PhysicsWorld& world = engine::PhysicsWorld::Of(scene());
  engine::PhysicsSettings settings = world.Settings();
  settings.defaultMaxDepenetrationVelocity = maxDepenetrationVelocity;
  world.SetSettings(settings);
}

void LevelController::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

int32_t LevelController::LevelUp() {
  // In 64 bits: a stored index is outside input, and the largest one plus 1 overflows.
  const int64_t next = int64_t{levelIndex} + 1;
  const auto count = static_cast<int64_t>(levelList.size());
  if (next >= count) {
    if (loopLevel) {
      levelIndex = passLevelOne ? 1 : 0;
    } else {
      levelIndex = static_cast<int32_t>(count - 1);
    }
  } else {
    levelIndex = static_cast<int32_t>(next);
  }
  scene().prefs().SetInt(kLevelIndexKey, levelIndex);
  return levelIndex;
}

void LevelController::Build(bool editor) {
  if (levelList.empty()) {
    engine::Log::Error("Put some level information");
    return;
  }
  if (!map) {
    engine::Log::Error("No RunwayGenerator");
    return;
  }
  // An index past the list (levels removed by an update, or passLevelOne with a single
  // level) would name no level: build the last one instead of failing the game.
  const auto count = static_cast<int32_t>(levelList.size());
  int32_t index = levelIndex;
  if (index < 0 || index >= count) {
    engine::Log::Error("Level index " + std::to_string(index) + " is outside the " +
                       std::to_string(count) + " levels; building the last level");
    index = count - 1;
  }
  // A copy: the builders wake components, which may change the list.
  const LevelItem level = levelList[static_cast<size_t>(index)];
  builtIndex = index;
  // Re-seeded before the obstacles are placed, so that what they draw repeats per level.
  Rand = engine::SeededRandom(level.map.seed);
  map->Generate(level.map, editor);
  if (obstacleCtrl) obstacleCtrl->Generate(level, *map, editor);
  if (gameCtrl) gameCtrl->GameBuild(level, *map, editor);
}
