#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Lifetime.h"
#include "engine/tween/Ease.h"

namespace engine {

// The shared record behind a Tween handle. Only the scheduler and the handle touch it;
// game code goes through Tween. It is owned jointly by the scheduler (while the tween is
// scheduled, and afterwards in its pool of reusable records) and by every handle, so a
// handle stays safe to use after its tween ended or its scheduler was destroyed.
struct TweenState {
  enum class Phase : uint8_t { Waiting, Running, Complete, Killed };

  std::function<float()> getter;
  std::function<void(float)> setter;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  // Whose tween it is; when that object's lifetime ends the tween counts as killed. Null
  // for a tween that nothing owns.
  std::shared_ptr<const Lifetime> owner;
  float delay = 0.0f;     // seconds of game time before the start value is read
  float duration = 0.0f;  // seconds of game time from start value to end value
  float elapsed = 0.0f;   // seconds spent in the current phase (waiting or running)
  float startValue = 0.0f;  // read through getter when the delay is over
  float endValue = 0.0f;
  Ease ease = Ease::Default;
  Phase phase = Phase::Waiting;
  // Started during the current frame: the frame's Update leaves it alone, so its time
  // counts from the frame it was started in.
  bool startedThisFrame = false;

  bool OwnerAlive() const { return !owner || owner->alive; }
  bool IsActive() const {
    return (phase == Phase::Waiting || phase == Phase::Running) && OwnerAlive();
  }
  bool IsRunning() const { return phase == Phase::Running && OwnerAlive(); }
};

}  // namespace engine
