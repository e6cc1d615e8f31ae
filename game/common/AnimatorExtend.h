#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace engine {
class Animator;
}

// Animator parameters set together with a completion watch: the parameter is set first
// (always, also when the watch is refused), then the animator's object is asked for an
// AnimatorOverCallback that calls `callback` once the current state of layer `lay` has
// played to its end, and `upd` (when given) once it has played `normalized` of itself.
// An object that already has a pending watch refuses the request with the log line
// "already have callback"; its callbacks are then never called.
class AnimatorExtend {
 public:
  AnimatorExtend() = delete;

  static void SetTrigger(engine::Animator& animator, std::string_view name, std::function<void()> callback,
                         int32_t lay = 0);
  static void SetTrigger(engine::Animator& animator, std::string_view name, std::function<void()> callback,
                         std::function<void()> upd, float normalized = 1.0f, int32_t lay = 0);
  // `index` is the parameter's hash (Animator::StringToHash), computed once per class.
  static void SetTrigger(engine::Animator& animator, int32_t index, std::function<void()> callback,
                         std::function<void()> upd, float normalized = 1.0f, int32_t lay = 0);
  static void SetTrigger(engine::Animator& animator, int32_t index, std::function<void()> callback,
                         int32_t lay = 0);
  static void SetInteger(engine::Animator& animator, std::string_view name, int32_t value,
                         std::function<void()> callback, int32_t lay = 0);

 private:
  static void Callback(engine::Animator& animator, std::function<void()> callback, std::function<void()> upd,
                       int32_t lay = 0, float normalizedTime = 1.0f);
};
