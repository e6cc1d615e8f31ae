#include "game/common/GamePause.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"

GamePause& GamePause::Of(engine::Scene& scene) {
  if (GamePause* pause = scene.GetSystem<GamePause>()) return *pause;
  engine::Overlay::Of(scene);  // the input and the overlay, whose frame state it reads
  return scene.AddSystem<GamePause>(scene);
}

void GamePause::SetRunningGame(engine::Component* game) { _runningGame = game; }

bool GamePause::GameRunning() const { return _runningGame.Get() != nullptr; }

bool GamePause::Pause() {
  if (_paused || !GameRunning()) return false;
  _paused = true;
  _scene.SetPaused(true);
  changed.Invoke(true);
  return true;
}

void GamePause::Resume() {
  if (!_paused) return;
  _paused = false;
  _scene.SetPaused(false);
  changed.Invoke(false);
}

void GamePause::Restart() {
  Resume();
  _scene.RequestReload();
}

void GamePause::BeginFrame(float dt) {
  (void)dt;
  _tookEscape = false;
  engine::Input& input = engine::Input::Of(_scene);
  if (input.KeyPressed(engine::Key::Escape)) {
    if (_paused) {
      Resume();
      _tookEscape = true;
    } else {
      _tookEscape = Pause();
    }
  }
  if (autoPause && input.FocusLost()) Pause();
}
