#include "engine/tween/TweenScheduler.h"

#include <cassert>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenState.h"

namespace engine {
namespace {

// Frame deltas summed in float drift by a few ulps: ten steps of 0.02 s add up to a hair
// under 0.2 s. Times within this margin of the end count as reached, so a 0.2 s tween
// ends on the tenth such frame instead of the eleventh.
constexpr float kTimeEpsilon = 1e-5f;  // seconds

float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }

void ReleaseCallbacks(TweenState& state) {
  state.getter = nullptr;
  state.setter = nullptr;
  state.onUpdate = nullptr;
  state.onComplete = nullptr;
  state.owner = nullptr;
}

}  // namespace

TweenScheduler::TweenScheduler() = default;

TweenScheduler::~TweenScheduler() {
  assert(!_updating && "a TweenScheduler was destroyed from inside one of its own callbacks");
  for (auto& state : _tweens) {
    if (state->phase != TweenState::Phase::Complete) state->phase = TweenState::Phase::Killed;
    ReleaseCallbacks(*state);
  }
}

Tween TweenScheduler::To(std::function<float()> getter, std::function<void(float)> setter,
                         float end, float duration, std::shared_ptr<const Lifetime> owner) {
  if (!getter || !setter) {
    Log::Error("a tween needs a getter and a setter; none was started");
    return Tween();
  }

  std::shared_ptr<TweenState> state;
  if (!_free.empty()) {
    state = std::move(_free.back());
    _free.pop_back();
    *state = TweenState{};
  } else {
    state = std::make_shared<TweenState>();
  }
  state->getter = std::move(getter);
  state->setter = std::move(setter);
  state->endValue = end;
  state->duration = NonNegative(duration);
  state->owner = std::move(owner);
  state->startedThisFrame = _frameOpen;
  // Appended after the range that a running Update walks, so a tween created from a
  // callback is first advanced by the next Update.
  _tweens.push_back(state);
  return Tween(std::move(state));
}

void TweenScheduler::Update(float deltaTime) {
  if (_updating) {
    Log::Error("TweenScheduler::Update was called from inside a tween callback; ignored");
    return;
  }
  if (!(deltaTime >= 0.0f)) deltaTime = 0.0f;  // game time does not run backwards (or NaN)

  _updating = true;
  _frameOpen = false;
  // Indices, not iterators: callbacks may append to _tweens and so reallocate it. Each
  // record itself stays put, and none leaves the list before Compact below.
  const size_t count = _tweens.size();
  for (size_t i = 0; i < count; ++i) {
    TweenState* state = _tweens[i].get();
    if (std::exchange(state->startedThisFrame, false)) continue;
    if (state->IsActive()) Advance(*state, deltaTime);
  }
  _updating = false;
  Compact();
}

void TweenScheduler::Advance(TweenState& state, float deltaTime) {
  float step = deltaTime;
  if (state.phase == TweenState::Phase::Waiting) {
    const float left = state.delay - state.elapsed;
    if (step < left - kTimeEpsilon) {
      state.elapsed += step;
      return;
    }
    // The part of the frame after the delay ran out already counts toward the tween.
    step = NonNegative(step - left);
    state.phase = TweenState::Phase::Running;
    state.elapsed = 0.0f;
    state.startValue = state.getter();
    if (!state.IsRunning()) return;  // the getter killed it or its owner
  }

  state.elapsed += step;
  if (state.elapsed >= state.duration - kTimeEpsilon) {
    Finish(state);
    return;
  }
  const float fraction = Evaluate(state.ease, state.elapsed / state.duration);
  state.setter(state.startValue + (state.endValue - state.startValue) * fraction);
  if (!state.IsRunning()) return;
  if (state.onUpdate) state.onUpdate();
}

void TweenScheduler::Finish(TweenState& state) {
  // The end value is written as given, not recomputed through the curve, so a tween lands
  // exactly on it whatever the ease or the size of the last frame.
  state.setter(state.endValue);
  if (!state.IsRunning()) return;
  if (state.onUpdate) state.onUpdate();
  if (!state.IsRunning()) return;
  // Complete before the callback, so that the callback sees a finished tween and a Kill
  // from inside it does nothing.
  state.phase = TweenState::Phase::Complete;
  if (state.onComplete) state.onComplete();
}

void TweenScheduler::KillAll() {
  for (auto& state : _tweens) {
    if (state->IsActive()) state->phase = TweenState::Phase::Killed;
  }
  // Inside Update the callbacks may be on the stack; Update compacts when it is done.
  if (!_updating) Compact();
}

size_t TweenScheduler::ActiveCount() const {
  size_t count = 0;
  for (const auto& state : _tweens) {
    if (state->IsActive()) ++count;
  }
  return count;
}

void TweenScheduler::Compact() {
  size_t kept = 0;
  for (size_t i = 0; i < _tweens.size(); ++i) {
    std::shared_ptr<TweenState>& state = _tweens[i];
    if (state->IsActive()) {
      if (kept != i) _tweens[kept] = std::move(state);
      ++kept;
      continue;
    }
    // An owner's end is a kill: handles then read the tween as neither active nor complete.
    if (state->phase != TweenState::Phase::Complete) state->phase = TweenState::Phase::Killed;
    // Releasing may destroy captured objects, and with them handles to other tweens; those
    // records are still held by this list or the free pool, so nothing here goes away.
    ReleaseCallbacks(*state);
    if (state.use_count() == 1) _free.push_back(std::move(state));
  }
  _tweens.resize(kept);
}

}  // namespace engine
