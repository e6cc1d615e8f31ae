/*
 * Tallies casualties gained and lost through the runner's `joined` and `left` events and turns
 * them, once a frame, into risers, a bump or a shake. The handlers just count; Update takes the
 * tallies, starts the effects, refreshes the label from the runner's own count and then has
 * Animate advance everything by the frame's time. Risers are made once at start and reused in a
 * ring, a negative age marking an idle one.
 */
#include "game/presentation/CarriedCounter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/camera/Camera.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "game/player/PlayerController.h"

void CarriedCounter::Fields(engine::FieldVisitor& v) {
  v("label", label, engine::Required{});
  v("box", box, engine::Required{});
  v("panel", panel);
  v("pop", pop, engine::Template{});
  v("gainColor", gainColor, engine::Range{0.0f, 1.0f});
  v("lossColor", lossColor, engine::Range{0.0f, 1.0f});
  v("outlineColor", outlineColor, engine::Range{0.0f, 1.0f});
  v("outlineWidth", outlineWidth, engine::Range{0.0f, 1.0f});
  v("popHeight", popHeight, engine::Range{-100.0f, 100.0f});
  v("popPerCasualty", popPerCasualty, engine::Range{0.0f, 10.0f});
  v("popRise", popRise, engine::Range{0.0f, 100.0f});
  // The lower bound stays above zero because ages are divided by this; the same goes for
  // `bumpSeconds` and `shakeSeconds`.
  v("popSeconds", popSeconds, engine::Range{0.05f, 10.0f});
  v("bumpScale", bumpScale, engine::Range{0.1f, 10.0f});
  v("bumpSeconds", bumpSeconds, engine::Range{0.01f, 10.0f});
  v("shakeWidth", shakeWidth, engine::Range{0.0f, 1000.0f});
  v("shakeSeconds", shakeSeconds, engine::Range{0.01f, 10.0f});
}

std::string CarriedCounter::Change(int change) {
  // The sign is written apart from the magnitude, so -2 gives "−2" without a second, plain minus;
  // 0 would read "+0".
  return (change < 0 ? "\u2212" : "+") + std::to_string(std::abs(change));
}

void CarriedCounter::Awake() {
  // Animate computes size, position, font and colour from these resting values each frame, so they
  // must be taken before it first writes to the widgets.
  if (const engine::UiRect* rect = box.Get()) {
    _baseSize = rect->size;
    _basePosition = rect->position;
  }
  if (const engine::UiLabel* text = label.Get()) _baseFont = text->fontSize;
  if (const engine::UiPanel* back = panel.Get()) _basePanel = back->color;
}

void CarriedCounter::Start() {
  if (PlayerController* runner = PlayerController::instance(scene())) {
    _runner = runner;
    _joinedKey = runner->joined.Add([this](CarriedCasualty&) { ++_gained; });
    _leftKey = runner->left.Add([this](CarriedCasualty&) { ++_lost; });
  }
  if (engine::GameObject* shape = pop.Get()) {
    auto build = scene().Build();
    for (Riser& riser : _risers) {
      engine::GameObject& copy = scene().Instantiate(*shape);
      copy.SetActive(false);
      riser.object = &copy;
      riser.text = copy.GetComponentInChildren<engine::WorldText>(true);
      // Without an outline the edge references stay empty, and Show and Place skip them.
      if (outlineWidth <= 0.0f) continue;
      for (int i = 0; i < kOutline; ++i) {
        // Under the riser, so that they show and hide with it.
        engine::GameObject& edge = scene().Instantiate(*shape);
        edge.transform().SetParent(&copy.transform(), false);
        riser.outline[static_cast<size_t>(i)] = &edge;
        engine::WorldText* text = edge.GetComponentInChildren<engine::WorldText>(true);
        riser.outlineText[static_cast<size_t>(i)] = text;
        if (text) text->color = outlineColor;
      }
    }
  }
}

void CarriedCounter::OnDestroy() {
  if (PlayerController* runner = _runner.Get()) {
    runner->joined.Remove(_joinedKey);
    runner->left.Remove(_leftKey);
  }
}

void CarriedCounter::Update() {
  const PlayerController* runner = _runner.Get();
  _lastGain = _gained;
  _lastLoss = _lost;
  // Cleared as soon as they are copied, so each change is shown once; what the handlers count
  // after this waits for the next frame. With no runner the tallies are dropped.
  _gained = _lost = 0;
  if (runner) {
    if (_lastGain > 0) {
      Rise(*runner, _lastGain);
      _bump = 0.0f;
    }
    if (_lastLoss > 0) {
      Rise(*runner, -_lastLoss);
      _shake = 0.0f;
    }
    // Read from the runner instead of summed from the changes, so the label cannot drift from the
    // pile; once the runner is gone the last count stays.
    _shown = runner->InjuredCount();
  }
  if (engine::UiLabel* text = label.Get()) {
    const std::string count = std::to_string(_shown);
    if (text->text != count) text->text = count;
  }
  Animate(scene().time().deltaTime);
}

void CarriedCounter::Rise(const PlayerController& runner, int change) {
  for (Riser& young : _risers) {
    // Passes over risers that are idle, too old or of the other sign. With the defaults, "too old"
    // begins at 0.9 × 0.5 = 0.45 s.
    if (young.age < 0.0f || young.age >= popSeconds * kMergeShare || (young.change > 0) != (change > 0)) continue;
    // A "+1" that is 0.2 s old and meets two more catches becomes "+3", back at its starting
    // height with its full time ahead.
    young.change += change;
    young.age = 0.0f;
    Show(young);
    Place(young, runner.transform().Position() + engine::Vector3(0.0f, young.height, 0.0f), 1.0f);
    return;
  }
  // The ring hands out slots in turn, so a riser still in the air is taken over when its turn
  // comes.
  Riser& riser = _risers[_nextRiser];
  _nextRiser = (_nextRiser + 1) % _risers.size();
  engine::GameObject* object = riser.object.Get();
  if (!object) return;
  // From the top of the pile as it stood: a loss's casualties have left it already.
  const int pile = runner.InjuredCount() + std::max(-change, 0);
  // With the defaults, a throw of 5 that empties the stretcher starts at 1.8 + 0.2 × 5 = 2.8 m.
  riser.height = popHeight + popPerCasualty * static_cast<float>(pile);
  // Over the last one that is still rising, so that a catch and a throw in a moment read
  // one above the other.
  for (const Riser& other : _risers) {
    if (&other == &riser || other.age < 0.0f) continue;
    const float t = other.age / popSeconds;
    // Must use the same easing as Animate to find where the other riser is now: halfway through
    // its time it has climbed 0.75 of `popRise`, 0.9 m by default.
    const float at = other.height + popRise * (1.0f - (1.0f - t) * (1.0f - t));
    riser.height = std::max(riser.height, at + kRiserGap);
  }
  riser.age = 0.0f;
  riser.change = change;
  Show(riser);
  Place(riser, runner.transform().Position() + engine::Vector3(0.0f, riser.height, 0.0f), 1.0f);
}

void CarriedCounter::Show(Riser& riser) {
  const std::string text = Change(riser.change);
  if (engine::WorldText* shown = riser.text.Get()) {
    shown->text = text;
    shown->color = riser.change < 0 ? lossColor : gainColor;
  }
  // Just the text changes here; the edges keep the outline colour they were given in Start.
  for (const engine::Ref<engine::WorldText>& edge : riser.outlineText) {
    if (engine::WorldText* shown = edge.Get()) shown->text = text;
  }
}

void CarriedCounter::Place(Riser& riser, const engine::Vector3& at, float opacity) {
  if (engine::GameObject* object = riser.object.Get()) {
    object->transform().SetPosition(at);
    object->SetActive(true);
  }
  if (engine::WorldText* text = riser.text.Get()) text->opacity = opacity;
  // The outline's copies lie around the riser on the plane it is drawn in, facing the
  // camera, and a little behind it, so that they draw first.
  const engine::Camera* camera = engine::Camera::Main(scene());
  // Without a main camera the outline is laid out along the unrotated axes.
  const engine::Quaternion facing = camera ? camera->transform().Rotation() : engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
  const engine::Vector3 right = facing * engine::math::kRight;
  const engine::Vector3 up = facing * engine::math::kUp;
  const engine::Vector3 behind = facing * engine::math::kForward * (outlineWidth + 0.02f);
  for (size_t i = 0; i < riser.outline.size(); ++i) {
    engine::GameObject* edge = riser.outline[i].Get();
    if (!edge) continue;
    // The eight copies sit 45° apart: number 0 lies to the right, number 2 straight up.
    const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(kOutline);
    edge->transform().SetPosition(at + behind + (right * std::cos(angle) + up * std::sin(angle)) * outlineWidth);
    // Fainter than the riser as it fades, so the dark edge never outlasts the number.
    if (engine::WorldText* text = riser.outlineText[i].Get()) text->opacity = opacity * opacity;
  }
}

void CarriedCounter::Hide(Riser& riser) {
  // The negative age frees the riser for Rise and Animate to skip; its outline, being parented to
  // it, hides along with it.
  riser.age = -1.0f;
  if (engine::GameObject* object = riser.object.Get()) object->SetActive(false);
}

void CarriedCounter::Animate(float dt) {
  // The count: a bump swells it and back; a shake swings it side to side, dying away, while
  // its panel flashes from red back to its own colour.
  float size = 1.0f;
  if (_bump >= 0.0f) {
    _bump += dt;
    const float t = std::min(_bump / bumpSeconds, 1.0f);
    // Half a sine wave: size 1 at the start, `bumpScale` at half time, 1 again at the end.
    size = 1.0f + (bumpScale - 1.0f) * std::sin(std::numbers::pi_v<float> * t);
    if (t >= 1.0f) _bump = -1.0f;
  }
  float swing = 0.0f;
  float flash = 0.0f;
  if (_shake >= 0.0f) {
    _shake += dt;
    const float t = std::min(_shake / shakeSeconds, 1.0f);
    constexpr float kSwings = 4.0f;
    // Four full swings whose reach shrinks linearly; the first peak, at t = 1/16, is 15/16 of
    // `shakeWidth`, about 20.6 units by default.
    swing = shakeWidth * (1.0f - t) * std::sin(2.0f * std::numbers::pi_v<float> * kSwings * t);
    flash = 1.0f - t;
    if (t >= 1.0f) _shake = -1.0f;
  }
  if (engine::UiRect* rect = box.Get()) {
    // Written every frame, also when nothing plays, so that the box settles exactly on its resting
    // size and place.
    rect->size = _baseSize * size;
    rect->position = _basePosition + engine::Vector2(swing, 0.0f);
  }
  if (engine::UiLabel* text = label.Get()) text->fontSize = _baseFont * size;
  if (engine::UiPanel* back = panel.Get()) back->color = glm::mix(_basePanel, lossColor, flash);

  // The risers follow the runner up and fade out.
  const PlayerController* runner = _runner.Get();
  for (Riser& riser : _risers) {
    engine::GameObject* object = riser.object.Get();
    if (!object || riser.age < 0.0f) continue;
    // A riser begun earlier in this same Update ages here too, so it is first drawn one frame's
    // time into its climb.
    riser.age += dt;
    const float t = riser.age / popSeconds;
    // With no runner there is nothing to place a riser against, so it is hidden early.
    if (t >= 1.0f || !runner) {
      Hide(riser);
      continue;
    }
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // Fully opaque for the first 0.6 of its time, then fading linearly: at t = 0.8 the number is
    // at 0.5 and its outline at 0.25.
    Place(riser, runner->transform().Position() + engine::Vector3(0.0f, riser.height + popRise * eased, 0.0f),
          t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f);
  }
}
