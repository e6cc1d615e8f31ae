#include "engine/tween/Tween.h"

#include "engine/tween/TweenState.h"

namespace engine {

// The setters leave a finished tween alone on purpose: the scheduler has already let go of
// its callbacks, and storing new ones would keep whatever they capture alive for as long
// as a handle lives (a callback that captures its own handle would never be freed).

Tween& Tween::SetDelay(float seconds) {
  if (_state && _state->IsActive() && _state->phase == TweenState::Phase::Waiting) {
    // Content-driven delays may be negative or NaN; both mean "no delay".
    _state->delay = seconds > 0.0f ? seconds : 0.0f;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (_state && _state->IsActive()) _state->ease = ease;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (_state && _state->IsActive()) _state->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (_state && _state->IsActive()) _state->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill() {
  // Only the phase changes here: the callbacks may be running right now (a tween that
  // kills itself from its OnUpdate), so the scheduler releases them once it is safe.
  if (_state && _state->IsActive()) _state->phase = TweenState::Phase::Killed;
}

bool Tween::IsActive() const { return _state && _state->IsActive(); }

bool Tween::IsComplete() const {
  return _state && _state->phase == TweenState::Phase::Complete;
}

}  // namespace engine
