#include "game/common/AnimatorOverCallback.h"

#include <utility>

#include "engine/scene/Scene.h"

namespace {
constexpr const char* kRoutine = "AnimatorOver";
}

void AnimatorOverCallback::Set(engine::Animator& id, std::function<void()> call,
                               std::function<void()> upd, float normalizedTime, int32_t layer) {
  ani = &id;
  callback = std::move(call);
  update = std::move(upd);
  lay = layer;
  normalized = normalizedTime;
  trigger = false;
  _armed = true;
  if (gameObject().ActiveSelf()) StartSampling();
}

void AnimatorOverCallback::OnEnable() {
  if (_armed && gameObject().ActiveSelf() && !IsRoutineRunning(kRoutine)) StartSampling();
}

void AnimatorOverCallback::StartSampling() {
  StopRoutine(kRoutine);
  StartRoutine(kRoutine, AnimatorOver());
}

engine::Routine AnimatorOverCallback::AnimatorOver() {
  for (;;) {
    co_await engine::WaitForSeconds{kSamplePeriod};
    if (!gameObject().ActiveSelf()) co_await engine::NextFrame{};
    const engine::Animator* animator = ani.Get();
    // An animator that has gone reads as a state that never ends: the watch keeps sampling
    // for as long as its object lives, as one on a state that never ends does.
    const float t = animator ? animator->CurrentStateInfo(lay).normalizedTime : 0.0f;
    if (animator && t >= 1.0f) {
      _armed = false;
      // Moved out first: the callback may ask for the next watch or destroy this object.
      const std::function<void()> done = std::move(callback);
      const engine::Ref<AnimatorOverCallback> self(this);
      if (done) done();
      if (AnimatorOverCallback* alive = self.Get()) scene().Destroy(*alive);
      co_return;
    }
    if (animator && t >= normalized && !trigger) {
      trigger = true;
      if (update) update();
    }
  }
}
