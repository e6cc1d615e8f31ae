#pragma once

#include <cstdint>
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/scene/Behaviour.h"

// A pending completion watch on one animator layer, added to the animator's own object by
// AnimatorExtend (never placed in content). Every 0.3 seconds of game time it reads the
// normalized time of the layer's current state: the first sample at or past `normalized`
// (and still below 1) calls `update` once, the first sample at or past 1 calls `callback`,
// and then the watcher removes itself. One watcher per object: while it stays, further
// requests on that object are refused.
class AnimatorOverCallback final : public engine::Behaviour {
  ENGINE_COMPONENT(AnimatorOverCallback)

 public:
  static constexpr float kSamplePeriod = 0.3f;  // seconds of game time between samples

  engine::Ref<engine::Animator> ani;
  std::function<void()> callback;  // completion; required
  std::function<void()> update;    // progress; may be empty
  int32_t lay = 0;
  float normalized = 1.0f;  // progress threshold, in normalized state time
  bool trigger = false;     // the progress threshold has been handled

  // Arms the watch; the sampling starts when the object's own active flag is set.
  void Set(engine::Animator& id, std::function<void()> call, std::function<void()> upd,
           float normalizedTime = 1.0f, int32_t layer = 0);

 protected:
  // A watch whose object was hidden (which ends its routine) samples again once shown.
  void OnEnable() override;

 private:
  engine::Routine AnimatorOver();
  void StartSampling();

  bool _armed = false;
};
