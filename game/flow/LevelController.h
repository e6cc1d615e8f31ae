#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/SeededRandom.h"
#include "engine/scene/Behaviour.h"
#include "game/generation/LevelItem.h"

class RunwayGenerator;
class ObstacleGenerator;
class MapManager;

// Owns the levels in play order and the index of the one to play, keeps that index in the
// preference store between launches, and builds the current level when the scene starts.
class LevelController final : public engine::Behaviour {
  ENGINE_COMPONENT(LevelController)

 public:
  static constexpr const char* kLevelIndexKey = "levelIndex";
  static constexpr int32_t kDefaultSeed = 1319;
  // Clear the whole preference store at creation and play the editor-set levelIndex.
  bool deleteAll = true;
  bool loopLevel = true;     // after the last level: start over (true) or stay on it
  bool passLevelOne = true;  // starting over continues at 1: the first level is a tutorial
  // Units per second: the fastest the physics pushes overlapping bodies apart, set on the
  // scene's physics as the controller wakes (over the content's physics key).
  float maxDepenetrationVelocity = 1.5f;
  engine::Ref<RunwayGenerator> map;
  engine::Ref<MapManager> gameCtrl;
  engine::Ref<ObstacleGenerator> obstacleCtrl;
  int32_t levelIndex = 0;
  std::vector<LevelItem> levelList;
  // Metres before the finish line in which no level may place a water trap, so that the
  // pile a trap throws comes down and gets up before the line (0: water may stand anywhere).
  // The content check measures it on every built level.
  float waterClearBeforeFinish = 0.0f;
  // The level's shared generator, re-seeded from the level seed at every build.
  engine::SeededRandom Rand{kDefaultSeed};
  // The index of the level the last build built (levelIndex, or the last level when
  // levelIndex names none); -1 before the first build.
  int32_t builtIndex = -1;

  // The scene's one LevelController: the last to wake there publishes itself; null once it has gone.
  static LevelController* instance(const engine::Scene& scene);

  // Advances to the next level, stores it and returns it. Called at the end of every game.
  int32_t LevelUp();
  void BuildLevel() { Build(false); }
  // The same build in authoring mode: the builders replace their containers at once and
  // make plain copies, so the built level stays in the edited scene.
  void BuildLevelEditor() { Build(true); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Build(bool editor);
};
