#pragma once

#include <cstdint>

#include "engine/animation/Animator.h"
#include "engine/animation/StringToHash.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SpringJoint.h"
#include "engine/scene/Behaviour.h"

// What a dead casualty leaves: a skeleton that trots after the chaser for the rest of the
// game. Every physics step it closes 10 × dt of its gap (at most all of it) to the point
// one unit behind its target, on the ground plane: its height never changes, and the
// skeletons that head for the same point keep apart only through their character
// controllers.
class Skeleton final : public engine::Behaviour {
  ENGINE_COMPONENT(Skeleton)

 public:
  static constexpr int32_t Idle = engine::StringToHash("Idle");  // a float and the state on layer 0
  static constexpr float kFollowRate = 10.0f;  // per second
  static constexpr float kBehind = 1.0f;       // units behind the target
  static constexpr float kMaxStartPhase = 0.8f;

  engine::Ref<engine::CharacterController> characterCtrl;
  engine::Ref<engine::SpringJoint> joint;  // content; nothing reads it
  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Transform> target;  // followed; set by SetTarget

  // Follows `t` from now on, and moves on the ground plane to `position`'s x and z.
  void SetTarget(engine::Transform& t, const engine::Vector3& position);
  void SetDistance(float skeletonDistance) { (void)skeletonDistance; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void FixedUpdate() override;
};
