#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace engine {

struct TweenState;

// A value handle to one tween of a TweenScheduler; copies refer to the same tween, and a
// default-constructed handle refers to none. Every method is safe on a handle whose tween
// has finished or been killed (setters then do nothing), and on a handle that outlives its
// scheduler or its owner (the tween then counts as killed).
class Tween {
 public:
  Tween() = default;

  // Seconds of game time before the tween reads its start value and begins to move.
  // Only takes effect while the tween still waits for its start.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  // Called after each value write while the tween runs, the final write included.
  Tween& OnUpdate(std::function<void()> callback);
  // Called once, after the end value has been written and the last OnUpdate ran; the tween
  // already counts as complete inside it.
  Tween& OnComplete(std::function<void()> callback);

  // Stops the tween without completing it: no more writes, no OnComplete. Killing a tween
  // that finished or was killed does nothing.
  void Kill();
  bool IsActive() const;  // scheduled or running, neither finished nor killed
  bool IsComplete() const;
  explicit operator bool() const { return _state != nullptr; }

  // True when both handles refer to the same tween (or both to none).
  bool operator==(const Tween& other) const { return _state == other._state; }

 private:
  friend class TweenScheduler;
  explicit Tween(std::shared_ptr<TweenState> state) : _state(std::move(state)) {}

  std::shared_ptr<TweenState> _state;
};

}  // namespace engine
