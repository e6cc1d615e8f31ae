/*
 * Drives the run's progress bar, the steering hint and the fading of whatever stands in the finish
 * banner's way. Awake hides the screen and the hint and records the authored opacities; the fades
 * later scale those. Update does nothing more than hide the screen unless both the runner and the
 * map are running; on the first running frame it latches the starting position and decides whether
 * the hint appears, then each running frame moves the bar and advances both fades. The banner test
 * projects a box in the world to pixels and compares it with each aside object's rectangle.
 */
#include "game/presentation/RunHud.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/camera/Camera.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerController.h"

namespace {

// Every label and panel on `root` and below it, with the opacity content gave it.
void Opacities(engine::GameObject& root, std::vector<std::pair<engine::Ref<engine::UiLabel>, float>>& labels,
               std::vector<std::pair<engine::Ref<engine::UiPanel>, float>>& panels) {
  root.transform().ForEachDescendant([&](engine::Transform& t) {
    if (auto* label = t.gameObject().GetComponent<engine::UiLabel>()) labels.emplace_back(label, label->opacity);
    if (auto* panel = t.gameObject().GetComponent<engine::UiPanel>()) panels.emplace_back(panel, panel->opacity);
  });
}

// Scales the recorded opacity, not the current one, so repeated calls do not compound: a label
// authored at 0.8 shows at 0.4 for 0.5 and returns to 0.8 for 1.
void SetOpacities(float opacity, std::vector<std::pair<engine::Ref<engine::UiLabel>, float>>& labels,
                  std::vector<std::pair<engine::Ref<engine::UiPanel>, float>>& panels) {
  for (auto& [label, base] : labels) {
    if (engine::UiLabel* l = label.Get()) l->opacity = base * opacity;
  }
  for (auto& [panel, base] : panels) {
    if (engine::UiPanel* p = panel.Get()) p->opacity = base * opacity;
  }
}

}  // namespace

void RunHud::Fields(engine::FieldVisitor& v) {
  v("screen", screen, engine::Required{});
  v("progress", progress);
  v("finish", finish);
  v("hint", hint);
  v("hintFinger", hintFinger);
  v("hintSwingWidth", hintSwingWidth, engine::Range{0.0f, 1080.0f});
  v("hintLevel", hintLevel);
  v("hintSeconds", hintSeconds, engine::Range{0.0f, 600.0f});
  v("aside", aside);
  v("finishBanner", finishBanner);
  v("barFadeSeconds", barFadeSeconds, engine::Range{0.01f, 10.0f});
}

void RunHud::Awake() {
  if (engine::UiScreen* s = screen.Get()) s->Hide();
  if (engine::GameObject* h = hint.Get()) {
    h->SetActive(false);
    Opacities(*h, _hintLabels, _hintPanels);
  }
  for (const engine::Ref<engine::GameObject>& ref : aside) {
    Aside entry;
    entry.object = ref;
    if (engine::GameObject* object = ref.Get()) Opacities(*object, entry.labels, entry.panels);
    // Pushed even when the reference is empty, so that _aside keeps the indices of `aside`, which
    // AsideOpacity and BannerBehind are asked by.
    _aside.push_back(std::move(entry));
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
    // Leaving here also stops the clocks: the hint's time and the fades hold their values until
    // the run goes on.
    return;
  }
  const engine::Vector3 at = runner->transform().Position();
  // Done once: a run that stops and goes on keeps its first starting point, and a hint that has
  // faded out is not switched on again.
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
    // Starting at z 10 with the line at 210, a runner at 60 gives 50 / 200 = 0.25. A line level
    // with the start or behind it counts as reached, which also keeps the division away from zero.
    _progress = span > 0.0f ? std::clamp((at.z - _startZ) / span, 0.0f, 1.0f) : 1.0f;
  }
  if (engine::UiRect* fill = progress.Get()) fill->anchorMax.x = _progress;
  UpdateHint(scene().time().deltaTime);
  UpdateAside(scene().time().deltaTime);
}

void RunHud::UpdateHint(float dt) {
  engine::GameObject* h = hint.Get();
  if (!h || !h->ActiveSelf()) return;
  _hintTime += dt;
  const PlayerController* runner = PlayerController::instance(scene());
  const bool steered = runner && std::abs(runner->moveDistance - _startX) > kSteered;
  // The negative value marks a fade that has not begun, so it begins once, and steering back to
  // the middle does not undo it.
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
    // A sine with a period of kHintSwing: the finger starts in the middle, is hintSwingWidth to
    // the positive side after 0.35 s and back in the middle after 0.7 s.
    finger->position.x = hintSwingWidth * std::sin(_hintTime * 2.0f * std::numbers::pi_v<float> / kHintSwing);
  }
}

void RunHud::SetHintOpacity(float opacity) { SetOpacities(opacity, _hintLabels, _hintPanels); }

void RunHud::UpdateAside(float dt) {
  const std::optional<engine::PixelRect> banner = BannerOnScreen();
  const engine::Screen& size = scene().screen();
  const float step = dt / barFadeSeconds;
  for (Aside& entry : _aside) {
    const engine::GameObject* object = entry.object.Get();
    if (!object) continue;
    entry.behind = false;
    if (banner) {
      // The rectangle is kept until the screen's size or scale changes; an empty one is asked for
      // again on the next frame that has a banner.
      if (!entry.rect || entry.rectFor.width != size.width || entry.rectFor.height != size.height ||
          entry.rectFor.pixelsPerUnit != size.pixelsPerUnit) {
        entry.rect = engine::Overlay::Of(scene()).RectOf(*object);  // none while it is not shown: asked again
        entry.rectFor = size;
      }
      const std::optional<engine::PixelRect>& r = entry.rect;
      // Two boxes overlap when they do so on both axes; edges that only touch do not count.
      entry.behind = r && banner->min.x < r->max.x && banner->max.x > r->min.x && banner->min.y < r->max.y &&
                     banner->max.y > r->min.y;
    }
    const float goal = entry.behind ? 0.0f : 1.0f;
    const float was = entry.opacity;
    // Moves at a constant rate and stops at the goal: with 0.25 s for a whole fade, a frame of
    // 0.025 s changes the opacity by 0.1. A banner that comes or goes midway turns the fade round
    // from where it is.
    entry.opacity = goal > was ? std::min(goal, was + step) : std::max(goal, was - step);
    if (entry.opacity != was) SetOpacities(entry.opacity, entry.labels, entry.panels);
  }
}

std::optional<engine::PixelRect> RunHud::BannerOnScreen() {
  const engine::Transform* banner = finishBanner.Get();
  engine::Camera* camera = engine::Camera::Main(scene());
  if (!banner || !camera) return std::nullopt;
  // Only a banner near enough to be seen big can stand behind the bar.
  const PlayerController* runner = PlayerController::instance(scene());
  if (!runner || banner->Position().z - runner->transform().Position().z > kBannerReach) return std::nullopt;
  const engine::Screen& size = scene().screen();
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(std::max(size.height, 1));
  // Where the camera stood last frame (asking for the drawn pose would start tracking it).
  engine::CameraView view;
  view.position = camera->transform().Position();
  view.rotation = camera->transform().Rotation();
  view.fieldOfView = camera->LiveFieldOfView();
  view.nearClip = camera->nearClipPlane;
  view.farClip = camera->farClipPlane;
  const engine::Matrix4 project = view.ProjectionMatrix(w / h) * view.ViewMatrix();
  // Starts inside out, so the first corner sets both ends and the others widen the box.
  engine::PixelRect box{engine::Vector2(std::numeric_limits<float>::max()), engine::Vector2(-std::numeric_limits<float>::max())};
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of `corner` pick the side on x, y and z, which gives the eight corners of the
    // unit cube.
    const engine::Vector3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
    const glm::vec4 clip = project * glm::vec4(banner->TransformPoint(local), 1.0f);
    // Dividing by such a w would mirror the point or blow it up, so one corner level with the eye
    // or behind it gives up the whole box.
    if (clip.w <= 0.0f) return std::nullopt;  // behind the eye
    // Clip space runs from -1 to 1, so -1 lands on pixel 0, 0 on the middle and 1 on the full
    // width or height.
    const engine::Vector2 p((clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h);
    box.min = glm::min(box.min, p);
    box.max = glm::max(box.max, p);
  }
  return box;
}
