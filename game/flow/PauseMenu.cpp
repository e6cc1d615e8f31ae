#include "game/flow/PauseMenu.h"

#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiScreen.h"
#include "game/common/GamePause.h"

void PauseMenu::Fields(engine::FieldVisitor& v) {
  v("screen", screen, engine::Required{});
  v("resumeBtn", resumeBtn, engine::Required{});
  v("restartBtn", restartBtn, engine::Required{});
  v("pauseBtn", pauseBtn);
}

void PauseMenu::Awake() {
  GamePause& pause = GamePause::Of(scene());
  _pauseKey = pause.changed.Add([this](bool paused) { paused ? Show() : Hide(); });
  // A reload while paused (the restart button) has resumed already.
  if (!pause.Paused()) Hide();
  // The buttons are this scene's objects: they go with it, and their listeners with them.
  if (engine::UiButton* b = resumeBtn.Get()) b->onClick.Add([&pause] { pause.Resume(); });
  if (engine::UiButton* b = restartBtn.Get()) b->onClick.Add([&pause] { pause.Restart(); });
  if (engine::UiButton* b = pauseBtn.Get()) b->onClick.Add([&pause] { pause.Pause(); });
}

void PauseMenu::OnDestroy() {
  // The pause outlives the scene's objects (it survives reloads).
  if (GamePause* pause = scene().GetSystem<GamePause>()) pause->changed.Remove(_pauseKey);
}

void PauseMenu::Show() {
  if (engine::UiScreen* s = screen.Get()) s->Show();
}

void PauseMenu::Hide() {
  if (engine::UiScreen* s = screen.Get()) s->Hide();
}
