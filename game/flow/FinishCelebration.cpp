/*
 * Plays the end of a game as one timed sequence on the card, clocked by `_time`, which stays
 * negative until the card first raises resultShown. Start hooks that event and records the card's
 * star sizes and button opacities; Begin resets the state and sets `_time` to 0; Update derives
 * the counts, stars and button from the elapsed time. A press, or the last star settling, leads to
 * Finish, which sets the end values and raises `done`. Start must run first, since the star
 * vectors get their length there.
 */
#include "game/flow/FinishCelebration.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiPanel.h"
#include "engine/ui/UiRect.h"
#include "game/flow/UiController.h"

namespace {

// How much bigger a star is as it appears, shrinking to its size over starPop.
constexpr float kStarSwell = 0.7f;
// How faint a star's place shows until the star appears.
constexpr float kStarWaiting = 0.25f;
// How faint CONTINUE shows until it takes taps.
constexpr float kWaitingOpacity = 0.45f;

}  // namespace

void FinishCelebration::Fields(engine::FieldVisitor& v) {
  v("ui", ui, engine::Required{});
  v("confetti", confetti);
  v("countFrom", countFrom, engine::Range{0.0f, 2.0f});
  v("countSeconds", countSeconds, engine::Range{0.0f, 2.0f});
  v("starsFrom", starsFrom, engine::Range{0.0f, 2.0f});
  v("starEvery", starEvery, engine::Range{0.0f, 1.0f});
  v("starPop", starPop, engine::Range{0.01f, 1.0f});
  v("continueFrom", continueFrom, engine::Range{0.0f, 2.0f});
}

void FinishCelebration::Start() {
  UiController* card = ui.Get();
  if (!card) return;
  // Kept apart from `ui` so that OnDestroy unhooks the card that was hooked, even if `ui` changes.
  _subscribed = card;
  _resultKey = card->resultShown.Add([this](int saved, int lost, int earned) { Begin(saved, lost, earned); });
  // A missing star still gets a zero entry, so an index means the same star in every vector.
  for (const engine::Ref<engine::UiLabel>& star : card->stars) {
    const engine::UiLabel* label = star.Get();
    const engine::UiRect* rect = label ? label->gameObject().GetComponent<engine::UiRect>() : nullptr;
    _starSizes.push_back(rect ? rect->size : engine::Vector2(0.0f));
    _starFonts.push_back(label ? label->fontSize : 0.0f);
  }
  _starShown.assign(card->stars.size(), false);
  if (const engine::UiButton* button = card->gameResetBtn.Get()) {
    if (const auto* panel = button->gameObject().GetComponent<engine::UiPanel>()) _continueOpacity = panel->opacity;
    if (const auto* label = button->gameObject().GetComponent<engine::UiLabel>()) _continueLabelOpacity = label->opacity;
  }
}

void FinishCelebration::OnDestroy() {
  if (UiController* card = _subscribed.Get()) card->resultShown.Remove(_resultKey);
}

void FinishCelebration::Begin(int saved, int lost, int earned) {
  _saved = saved;
  _lost = lost;
  _earned = earned;
  _time = 0.0f;
  _done = false;
  // No count equals -1, so ShowCounts(0, 0) writes the labels even after a game that ended on 0
  // and 0.
  _shownSaved = _shownLost = -1;
  std::fill(_starShown.begin(), _starShown.end(), false);
  ShowCounts(0, 0);
  if (UiController* card = ui.Get()) {
    for (const engine::Ref<engine::UiLabel>& star : card->stars) {
      if (engine::UiLabel* label = star.Get()) {
        label->opacity = kStarWaiting;
        label->color = card->starMissed;
      }
    }
  }
  SetContinue(continueFrom <= 0.0f);
  if (engine::GameObject* burst = confetti.Get()) {
    // Shown again, so that its effects play from the start.
    burst->SetActive(false);
    burst->SetActive(true);
  }
}

void FinishCelebration::Update() {
  if (_time < 0.0f) return;
  // A press is ignored while `_time` is still 0, so one in the first update after Begin doesn't
  // skip the sequence.
  const bool pressed = _time > 0.0f && engine::Input::Of(scene()).PointerPressed();
  _time += scene().time().deltaTime;
  // Stays above the `_done` return: a tap at 0.3 s ends the show, yet CONTINUE must still open at
  // 0.5 s.
  if (!_continueReady && _time >= continueFrom) SetContinue(true);
  if (_done) return;
  if (pressed) {
    Finish();
    return;
  }
  const float t = countSeconds > 0.0f ? std::clamp((_time - countFrom) / countSeconds, 0.0f, 1.0f)
                                      : (_time >= countFrom ? 1.0f : 0.0f);
  // Fast at first, slowing towards the total: t = 0.5 gives 0.75, so a total of 10 shows 8.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  ShowCounts(static_cast<int>(std::lround(static_cast<float>(_saved) * eased)),
             static_cast<int>(std::lround(static_cast<float>(_lost) * eased)));
  for (size_t i = 0; i < _starShown.size(); ++i) {
    const float at = starsFrom + starEvery * static_cast<float>(i);
    if (_time >= at) ShowStar(i, _time - at);
  }
  // With three stars and the defaults this is 1.1 + 0.25 * 2 + 0.25 = 1.85 s. The max keeps the
  // unsigned subtraction from wrapping when there are no stars.
  const float starsDone = starsFrom + starEvery * static_cast<float>(std::max<size_t>(_starShown.size(), 1) - 1) + starPop;
  if (t >= 1.0f && _time >= starsDone) Finish();
}

void FinishCelebration::Finish() {
  if (_time < 0.0f || _done) return;
  ShowCounts(_saved, _lost);
  for (size_t i = 0; i < _starShown.size(); ++i) ShowStar(i, starPop);
  _done = true;
  done.Invoke();
}

void FinishCelebration::ShowCounts(int saved, int lost) {
  if (saved == _shownSaved && lost == _shownLost) return;
  _shownSaved = saved;
  _shownLost = lost;
  if (UiController* card = ui.Get()) {
    if (engine::UiLabel* label = card->live.Get()) label->text = UiController::Counter(saved);
    if (engine::UiLabel* label = card->dead.Get()) label->text = UiController::Counter(lost);
  }
  // Silent for the reset in Begin, where `_time` is 0.
  if (_time > 0.0f) counted.Invoke(saved, lost);
}

void FinishCelebration::ShowStar(size_t index, float since) {
  UiController* card = ui.Get();
  engine::UiLabel* label = card && index < card->stars.size() ? card->stars[index].Get() : nullptr;
  if (!label) return;
  // Colour and event come once per sequence; the size below is set on every call, so the star
  // shrinks over several frames.
  if (!_starShown[index]) {
    _starShown[index] = true;
    label->opacity = 1.0f;
    label->color = static_cast<int>(index) < _earned ? card->starEarned : card->starMissed;
    starShown.Invoke(static_cast<int>(index), static_cast<int>(index) < _earned);
  }
  // Goes from 1.7 through 1.35 at half of starPop down to 1, which is where Finish lands by
  // passing starPop itself. As a divisor, starPop must not be 0.
  const float swell = 1.0f + kStarSwell * std::clamp(1.0f - since / starPop, 0.0f, 1.0f);
  label->fontSize = _starFonts[index] * swell;
  if (auto* rect = label->gameObject().GetComponent<engine::UiRect>()) rect->size = _starSizes[index] * swell;
}

void FinishCelebration::SetContinue(bool takes) {
  UiController* card = ui.Get();
  engine::UiButton* button = card ? card->gameResetBtn.Get() : nullptr;
  if (button) {
    button->SetEnabled(takes);
    if (auto* panel = button->gameObject().GetComponent<engine::UiPanel>()) {
      // Scaled from the stored opacity, so repeated calls don't fade it further.
      panel->opacity = _continueOpacity * (takes ? 1.0f : kWaitingOpacity);
    }
    if (auto* label = button->gameObject().GetComponent<engine::UiLabel>()) {
      label->opacity = _continueLabelOpacity * (takes ? 1.0f : kWaitingOpacity);
    }
  }
  const bool became = takes && !_continueReady;
  _continueReady = takes;
  if (became) {
    engine::Log::Info("The game-over card takes taps");
    continueReady.Invoke();
  }
}
