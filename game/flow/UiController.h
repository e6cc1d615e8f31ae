#pragma once

#include <string>

#include "engine/scene/Behaviour.h"

namespace engine {
class UiButton;
class UiLabel;
class UiScreen;
}  // namespace engine

// The start and the game-over screens. The start button starts a game and hides the start
// screen; the end of a game shows the game-over screen with the casualties saved (on the
// stretcher) and lost ("X " and a count each) and advances the level; the restart button
// reloads the scene, which plays that next level. The log hears of each level once it is
// built ("Level 1 "2 First Call" is ready") and of each game's end.
class UiController final : public engine::Behaviour {
  ENGINE_COMPONENT(UiController)

 public:
  engine::Ref<engine::UiScreen> gameover;
  engine::Ref<engine::UiScreen> gamestart;
  engine::Ref<engine::UiButton> gameStartBtn;
  engine::Ref<engine::UiButton> gameResetBtn;
  engine::Ref<engine::UiLabel> live;  // saved, on the game-over screen
  engine::Ref<engine::UiLabel> dead;  // lost, on the game-over screen
  // On the start screen: the name of the level about to be played; may be none.
  engine::Ref<engine::UiLabel> levelName;

  void GameStart();
  void GameReset();
  void GameTypeChange(bool type);

  // "X 3".
  static std::string Counter(int count);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int _gameTypeKey = 0;
  bool _subscribed = false;
  bool _announced = false;  // the built level's name is shown and logged
};
