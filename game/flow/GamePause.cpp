/*
 * Pauses and resumes the scene, keeping the paused flag, the menu and the `changed` listeners in
 * step. Requests come from direct calls or from BeginFrame, which reads Escape and focus loss.
 */
#include "game/flow/GamePause.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/flow/MapManager.h"
#include "game/flow/PauseMenu.h"

GamePause& GamePause::Of(engine::Scene& scene) {
  if (GamePause* pause = scene.GetSystem<GamePause>()) return *pause;
  engine::Overlay::Of(scene);
  return scene.AddSystem<GamePause>(scene);
}

void GamePause::SetMenu(PauseMenu* menu) { _menu = menu; }

bool GamePause::GameRunning() const {
  const MapManager* holder = MapManager::instance(_scene);
  return holder && holder->running;
}

bool GamePause::Pause() {
  // Refusing a repeat means `changed` fires only on a real switch.
  if (_paused || !GameRunning()) return false;
  _paused = true;
  _scene.SetPaused(true);
  if (PauseMenu* menu = _menu.Get()) menu->Show();
  changed.Invoke(true);
  return true;
}

void GamePause::Resume() {
  if (!_paused) return;
  _paused = false;
  _scene.SetPaused(false);
  if (PauseMenu* menu = _menu.Get()) menu->Hide();
  changed.Invoke(false);
}

void GamePause::Restart() {
  // Resuming first lets listeners hear false and leaves the scene unpaused before the reload.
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
      // Stays false when no game runs, as Pause then refuses.
      _tookEscape = Pause();
    }
  }
  if (autoPause && input.FocusLost()) Pause();
}
