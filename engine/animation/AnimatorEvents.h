#pragma once

#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorEventBinding.h"
#include "engine/scene/Component.h"

namespace engine {

// Calls the handlers content names when an animator passes a marked point of a state:
//   {"type": "AnimatorEvents", "fields": {"bindings": [
//     {"state": "Attack", "event": "Claimed", "handlers": [{"target": "chaser", "operation": "Fall"}]}]}}
// It listens while it is enabled on an active object. When it wakes it checks that every
// binding names a state and a mark its animator's controller has, and that every handler
// names an operation of its target; each fault is an error line at the field.
class AnimatorEvents final : public Component {
  ENGINE_COMPONENT(AnimatorEvents)

 public:
  Ref<Animator> animator;  // none: the Animator on this object
  std::vector<AnimatorEventBinding> bindings;

  // "animator", "bindings".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Heard(const AnimationEvent& event);
  void CheckMarks(const Animator& watched) const;

  Ref<Animator> _listening;
  int _key = 0;
};

}  // namespace engine
