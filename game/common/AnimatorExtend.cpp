/*
 * Sets an animator parameter, then leaves the waiting to a watcher component on the animator's
 * object. Every public overload ends in Callback, which adds the watcher or refuses if one is
 * present.
 */
#include "game/common/AnimatorExtend.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "game/common/AnimatorOverCallback.h"

void AnimatorExtend::SetTrigger(engine::Animator& animator, std::string_view name, std::function<void()> callback,
                                int32_t lay) {
  animator.SetTrigger(name);
  Callback(animator, std::move(callback), nullptr, lay);
}

void AnimatorExtend::SetTrigger(engine::Animator& animator, std::string_view name, std::function<void()> callback,
                                std::function<void()> upd, float normalized, int32_t lay) {
  animator.SetTrigger(name);
  // `upd` needs a threshold below 1, because the watcher tests for completion first and ends
  // there. With 0.5, samples of 0.4 and 0.7 run it at 0.7, while samples of 0.4 and 1.1 go
  // straight to `callback`.
  Callback(animator, std::move(callback), std::move(upd), lay, normalized);
}

void AnimatorExtend::SetTrigger(engine::Animator& animator, int32_t index, std::function<void()> callback,
                                std::function<void()> upd, float normalized, int32_t lay) {
  animator.SetTrigger(index);
  Callback(animator, std::move(callback), std::move(upd), lay, normalized);
}

void AnimatorExtend::SetTrigger(engine::Animator& animator, int32_t index, std::function<void()> callback,
                                int32_t lay) {
  animator.SetTrigger(index);
  Callback(animator, std::move(callback), nullptr, lay);
}

void AnimatorExtend::SetInteger(engine::Animator& animator, std::string_view name, int32_t value,
                                std::function<void()> callback, int32_t lay) {
  animator.SetInteger(name, value);
  Callback(animator, std::move(callback), nullptr, lay);
}

void AnimatorExtend::Callback(engine::Animator& animator, std::function<void()> callback,
                              std::function<void()> upd, int32_t lay, float normalizedTime) {
  engine::GameObject& object = animator.gameObject();
  // The check ignores the layer: a watch pending on layer 0 also refuses a request for layer 1.
  if (object.GetComponent<AnimatorOverCallback>()) {
    engine::Log::Info("already have callback");
    return;
  }
  // Set takes the threshold before the layer, the reverse of this method's order; swapped numbers
  // would still compile through implicit conversion.
  object.AddComponent<AnimatorOverCallback>().Set(animator, std::move(callback), std::move(upd), normalizedTime,
                                                  lay);
}
