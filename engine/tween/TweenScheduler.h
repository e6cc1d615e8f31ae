#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/tween/Tween.h"

namespace engine {

struct TweenState;

// Runs tweens of floats on game time, one Update per frame. It knows nothing of scenes or
// transforms; the scene layer builds its local coordinate and scale tweens on To().
//
// Callbacks (getters, setters, OnUpdate, OnComplete) run inside Update, in the order the
// tweens were created. From inside them it is safe to create tweens (they begin counting
// at the next Update), to kill any tween including the running one, and to call KillAll.
// Calling Update from inside a callback is a programmer error, reported and ignored.
class TweenScheduler {
 public:
  TweenScheduler();
  ~TweenScheduler();  // kills every tween; handles that outlive the scheduler read as killed
  TweenScheduler(const TweenScheduler&) = delete;
  TweenScheduler& operator=(const TweenScheduler&) = delete;

  // Tweens a float from its value at the start (read through getter once the delay is
  // over) to `end` over `duration` seconds of game time. A duration of 0 or less completes
  // on the first Update that reaches the start. Without a getter or a setter nothing is
  // started: an error line, and an empty handle.
  // With an `owner`, the tween is killed (never completed) once the owner's lifetime ends,
  // and its callbacks are not called from then on; the scene layer passes the lifetime of
  // the object that started it, so a callback never runs after its object is gone.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
           float duration, std::shared_ptr<const Lifetime> owner = nullptr);

  // Marks the start of a frame whose game time has already moved on: tweens started from
  // here until the frame's Update (in behaviours' hooks, say) are not advanced by that
  // Update, because the frame's delta lies before them. They first move in the next
  // frame's Update. A scheduler whose owner never calls this advances every tween at the
  // first Update after it was made.
  void BeginFrame() { _frameOpen = true; }

  // Advances every tween by deltaTime seconds of game time (0 or more) and runs their
  // callbacks; tweens started during callbacks of this call, or since BeginFrame, wait for
  // the next one. A delta larger than what is left of a tween completes it in this call
  // and writes exactly its end value. Allocates nothing once the scheduler has seen its
  // busiest frame (records and list storage are reused).
  void Update(float deltaTime);

  // Kills every tween without completing it (scene reload).
  void KillAll();

  // Tweens that are waiting for their delay or running.
  size_t ActiveCount() const;

 private:
  void Advance(TweenState& state, float deltaTime);
  void Finish(TweenState& state);
  // Drops finished and killed tweens from the list, releases their callbacks and keeps
  // records that no handle refers to for reuse. Never called while callbacks run.
  void Compact();

  std::vector<std::shared_ptr<TweenState>> _tweens;  // in creation order
  std::vector<std::shared_ptr<TweenState>> _free;    // records no handle refers to
  bool _updating = false;
  bool _frameOpen = false;  // between BeginFrame and the start of the next Update
};

}  // namespace engine
