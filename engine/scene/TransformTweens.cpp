/*
 * Each tween here is a getter and a setter closure handed to the scheduler of the target's scene.
 * The closures keep a Ref and test it on every call, because the tween may outlast its target.
 */
#include "engine/scene/TransformTweens.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Tween TweenAxis(const Object& owner, Transform& target, int axis, float end, float duration) {
  Ref<Transform> ref(&target);
  return target.gameObject().scene().tweens().To(
      [ref, axis] { return ref ? ref->LocalPosition()[axis] : 0.0f; },
      [ref, axis](float value) {
        if (!ref) return;
        // Reads the position afresh on each write and replaces one component, so tweens on
        // different axes of one transform can overlap without undoing each other.
        Vector3 p = ref->LocalPosition();
        p[axis] = value;
        ref->SetLocalPosition(p);
      },
      end, duration, owner.LifetimeToken());
}

}  // namespace

Tween TweenLocalX(const Object& owner, Transform& target, float end, float duration) {
  return TweenAxis(owner, target, 0, end, duration);
}
Tween TweenLocalY(const Object& owner, Transform& target, float end, float duration) {
  return TweenAxis(owner, target, 1, end, duration);
}
Tween TweenLocalZ(const Object& owner, Transform& target, float end, float duration) {
  return TweenAxis(owner, target, 2, end, duration);
}

Tween TweenScale(const Object& owner, Transform& target, float end, float duration) {
  Ref<Transform> ref(&target);
  return target.gameObject().scene().tweens().To(
      [ref] { return ref ? ref->LocalScale().x : 0.0f; },
      [ref](float value) {
        // Y and z follow the x-based value from the first write: going from (1, 2, 3) to 2, the
        // halfway value 1.5 lands on all three axes.
        if (ref) ref->SetLocalScale(Vector3(value));
      },
      end, duration, owner.LifetimeToken());
}

}  // namespace engine
