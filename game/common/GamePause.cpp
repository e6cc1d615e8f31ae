#include "game/common/GamePause.h"

#include "engine/input/Input.h"
#include "engine/input/ScreenWake.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/common/PlaySettings.h"

GamePause& GamePause::Of(engine::Scene& scene) {
  if (GamePause* pause = scene.GetSystem<GamePause>()) return *pause;
  engine::Overlay::Of(scene);  // the input and the overlay, whose frame state it reads
  return scene.AddSystem<GamePause>(scene);
}

void GamePause::SetRunningGame(engine::Component* game) {
  _runningGame = game;
  KeepAwake();
}

void GamePause::KeepAwake() {
  // A run under way keeps a phone's screen on; a pause, the start and the game-over screens
  // let it dim.
  const bool wanted = GameRunning() && !_paused;
  if (wanted == _screenKept) return;
  _screenKept = wanted;
  engine::KeepScreenOn(wanted);
}

bool GamePause::GameRunning() const { return _runningGame.Get() != nullptr; }

bool GamePause::Pause() {
  if (_paused || !GameRunning()) return false;
  _paused = true;
  _scene.SetPaused(true);
  KeepAwake();
  changed.Invoke(true);
  return true;
}

void GamePause::Resume() {
  if (!_paused) return;
  _paused = false;
  _scene.SetPaused(false);
  KeepAwake();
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
  if (input.FocusLost() && PlaySettings::Of(_scene).Get(PlaySettings::kAutoPause, 1.0) != 0.0) Pause();
  KeepAwake();  // the game that ran may have gone with a reload
}
