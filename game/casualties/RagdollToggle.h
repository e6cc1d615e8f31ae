#pragma once

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Behaviour.h"

// A switch between an animated and a limp rigid-body skeleton, on its own. Animated
// (false): the animator runs, every bone's body is kinematic without gravity and its
// collider off, and the object's own collider is on. Limp (true): the animator stops, the
// bones fall under gravity with their colliders on, and the object's own collider is off.
// When it wakes it gathers the bodies on the object and its active descendants and starts
// animated, whatever content left it as.
class RagdollToggle final : public engine::Behaviour {
  ENGINE_COMPONENT(RagdollToggle)

 public:
  bool toggle = false;
  engine::Ref<engine::Animator> ani;
  std::vector<engine::Ref<engine::Rigidbody>> rigs;
  std::vector<engine::Ref<engine::Collider>> colliders;  // the first collider on each of `rigs`' objects

  bool Toggle() const { return toggle; }
  void SetToggle(bool value) { SetRog(value); }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  void SetRog(bool val);
};
