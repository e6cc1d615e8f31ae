/*
 * Moves a skeleton through its character controller: SetTarget stores the transform to follow and
 * makes one full move at once, and each later physics step closes part of the remaining gap. Start
 * only prepares the animation, so following works without an animator.
 */
#include "game/casualties/Skeleton.h"

#include <algorithm>

#include "engine/scene/Scene.h"

void Skeleton::Fields(engine::FieldVisitor& v) {
  v("characterCtrl", characterCtrl, engine::Required{});
  v("joint", joint);
  v("ani", ani);
  v("target", target);
}

void Skeleton::Start() {
  engine::Animator* animator = ani.Get();
  if (!animator) return;
  animator->SetFloat(Idle, 0.7f);
  // Each from its own phase, so that a crowd of them does not trot in step.
  animator->Play(Idle, 0, scene().random().Range(0.0f, kMaxStartPhase));
}

void Skeleton::SetTarget(engine::Transform& t, const engine::Vector3& position) {
  target = &t;
  if (engine::CharacterController* ctrl = characterCtrl.Get()) {
    const engine::Vector3 own = transform().Position();
    ctrl->Move({position.x - own.x, 0.0f, position.z - own.z});
  }
}

void Skeleton::FixedUpdate() {
  const engine::Transform* followed = target.Get();
  engine::CharacterController* ctrl = characterCtrl.Get();
  if (!followed || !ctrl) return;
  // A step of 0.02 s gives c = 0.2, so a gap of 5 units shrinks by 1. The clamp keeps steps longer
  // than 0.1 s from overshooting.
  const float c = std::clamp(kFollowRate * scene().time().deltaTime, 0.0f, 1.0f);
  const engine::Vector3 goal = followed->Position();
  const engine::Vector3 own = transform().Position();
  ctrl->Move(engine::Vector3(goal.x - own.x, 0.0f, goal.z - kBehind - own.z) * c);
}
