#pragma once

#include <optional>

#include "engine/scene/Behaviour.h"
#include "game/flow/GameType.h"
#include "game/generation/LevelItem.h"

class RunwayGenerator;

// Holds whether a game is running and tells the rest of the game when one starts and ends.
// Starts the level build on its first frame and keeps the level that was built.
class MapManager : public engine::Behaviour {
  ENGINE_COMPONENT(MapManager)

 public:
  GameType gameType;  // fresh at creation: only listeners added at run time hear it
  // Read by the opening drive: skip the ambulance and hand over to the runner at once.
  bool debug = true;
  // The level of the last build, copied: the level list it came from may change.
  std::optional<LevelItem> nowLevel;
  engine::Ref<RunwayGenerator> currentMap;
  bool running = false;

  // The scene's one MapManager: the last to wake there publishes itself; null once it has gone.
  static MapManager* instance(const engine::Scene& scene);

  virtual void GameBuild(const LevelItem& level, RunwayGenerator& map, bool editor = false);
  void GameStart();
  void GameEnd();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
