#pragma once

#include "engine/scene/Event.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSystem.h"

namespace engine {
class Component;
class Scene;
}  // namespace engine

// The game's pause, a system of the scene (it survives reloads). While a game runs,
// Escape (a phone's back button), the window losing the focus or being minimised, and the
// menu's pause button pause it: the scene stops (Scene::SetPaused: no hook, step, routine
// or tween runs and game time stands still) and the pause menu shows. Escape again, or the
// menu's resume button, resumes; its restart button resumes and plays the level again
// from its start. On the start and the game-over screens nothing runs, so nothing pauses.
// Losing the focus pauses unless the play setting "autoPause" is 0 (a window under a display
// without a window manager never has the focus: the app turns it off there).
// While a game runs unpaused it keeps a phone's screen on (engine::KeepScreenOn).
//
// Its frame step comes after the input's and the overlay's, so it sees the frame's keys
// and the menu's clicks have run.
class GamePause final : public engine::SceneSystem {
 public:
  static constexpr engine::SystemStage kStage = engine::SystemStage::Controls;
  explicit GamePause(engine::Scene& scene) : _scene(scene) {}

  // The scene's pause, added (after the input and the overlay) on first use.
  static GamePause& Of(engine::Scene& scene);

  // Raised with true when the game pauses and false when it resumes, after the scene's
  // state has changed. The pause menu shows and hides itself on it.
  engine::Event<bool> changed;

  bool Paused() const { return _paused; }
  // Pauses a game that runs; false (and nothing happens) when none does or it is paused.
  bool Pause();
  void Resume();
  // Resumes and reloads the scene: the same level from its start.
  void Restart();
  // Escape paused or resumed the game in this frame (the app quits on any other Escape).
  bool TookEscape() const { return _tookEscape; }

  // The game that runs: the game-state holder tells the pause when a game starts (itself)
  // and ends (none); only a game that runs pauses, and one whose holder has gone does not.
  void SetRunningGame(engine::Component* game);

  void BeginFrame(float dt) override;

 private:
  bool GameRunning() const;
  void KeepAwake();

  engine::Scene& _scene;
  bool _screenKept = false;  // what the device was last asked to do
  engine::Ref<engine::Component> _runningGame;
  bool _paused = false;
  bool _tookEscape = false;
};
