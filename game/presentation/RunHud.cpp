#include "game/presentation/RunHud.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Scene.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"

void RunHud::Fields(engine::FieldVisitor& v) {
  v("screen", screen, engine::Required{});
  v("progress", progress);
  v("finish", finish);
  v("hint", hint);
  v("hintFinger", hintFinger);
  v("hintSwingWidth", hintSwingWidth, engine::Range{0.0f, 1080.0f});
  v("hintLevel", hintLevel);
  v("hintSeconds", hintSeconds, engine::Range{0.0f, 600.0f});
}

void RunHud::Awake() {
  if (engine::UiScreen* s = screen.Get()) s->Hide();
  if (engine::GameObject* h = hint.Get()) {
    h->SetActive(false);
    h->transform().ForEachDescendant([&](engine::Transform& t) {
      if (auto* label = t.gameObject().GetComponent<engine::UiLabel>()) _hintLabels.emplace_back(label, label->opacity);
      if (auto* panel = t.gameObject().GetComponent<engine::UiPanel>()) _hintPanels.emplace_back(panel, panel->opacity);
    });
  }
}

bool RunHud::HintShown() const {
  const engine::GameObject* h = hint.Get();
  return h && h->ActiveInHierarchy();
}

void RunHud::Update() {
  const PlayerController* runner = PlayerController::instance(scene());
  const MapManager* holder = MapManager::instance(scene());
  const bool running = runner && runner->running && holder && holder->running;
  engine::UiScreen* s = screen.Get();
  if (!running) {
    if (s && s->IsShown()) s->Hide();
    return;
  }
  const engine::Vector3 at = runner->transform().Position();
  if (!_started) {
    _started = true;
    _startZ = at.z;
    _startX = at.x;
    const LevelController* level = LevelController::instance(scene());
    if (engine::GameObject* h = hint.Get()) h->SetActive(level && level->builtIndex == hintLevel);
  }
  if (s && !s->IsShown()) s->Show();

  if (const engine::Transform* line = finish.Get()) {
    const float span = line->Position().z - _startZ;
    _progress = span > 0.0f ? std::clamp((at.z - _startZ) / span, 0.0f, 1.0f) : 1.0f;
  }
  if (engine::UiRect* bar = progress.Get()) bar->anchorMax.x = _progress;
  UpdateHint(scene().time().deltaTime);
}

void RunHud::UpdateHint(float dt) {
  engine::GameObject* h = hint.Get();
  if (!h || !h->ActiveSelf()) return;
  _hintTime += dt;
  const PlayerController* runner = PlayerController::instance(scene());
  const bool steered = runner && std::abs(runner->moveDistance - _startX) > kSteered;
  if (_hintFade < 0.0f && (steered || _hintTime >= hintSeconds)) _hintFade = 0.0f;
  if (_hintFade >= 0.0f) {
    _hintFade += dt;
    if (_hintFade >= kHintFade) {
      h->SetActive(false);
      return;
    }
    SetHintOpacity(1.0f - _hintFade / kHintFade);
  }
  if (engine::UiRect* finger = hintFinger.Get()) {
    finger->position.x = hintSwingWidth * std::sin(_hintTime * 2.0f * std::numbers::pi_v<float> / kHintSwing);
  }
}

void RunHud::SetHintOpacity(float opacity) {
  for (auto& [label, base] : _hintLabels) {
    if (engine::UiLabel* l = label.Get()) l->opacity = base * opacity;
  }
  for (auto& [panel, base] : _hintPanels) {
    if (engine::UiPanel* p = panel.Get()) p->opacity = base * opacity;
  }
}
