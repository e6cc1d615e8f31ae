#pragma once

#include "engine/scene/Behaviour.h"

namespace engine {
class UiButton;
class UiScreen;
}  // namespace engine

// The pause menu's screen and buttons: what the game's pause (GamePause) shows while the
// game stands still, and the on-screen button that pauses it.
class PauseMenu final : public engine::Behaviour {
  ENGINE_COMPONENT(PauseMenu)

 public:
  engine::Ref<engine::UiScreen> screen;     // shown while paused; hidden when the scene loads
  engine::Ref<engine::UiButton> resumeBtn;  // on the screen
  engine::Ref<engine::UiButton> restartBtn;  // on the screen: the level again from its start
  engine::Ref<engine::UiButton> pauseBtn;   // elsewhere (the run's top bar); may be none

  void Show();
  void Hide();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int _pauseKey = 0;
};
