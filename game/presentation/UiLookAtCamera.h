#pragma once

#include "engine/scene/Behaviour.h"

// Pins the world rotation of a label or sign placed in the scene, so that it does not
// turn with the object it hangs from: it holds the rotation its parent had on the first
// frame, or, with `x` set, a plain pitch of x degrees (tilted back toward a camera above).
class UiLookAtCamera final : public engine::Behaviour {
  ENGINE_COMPONENT(UiLookAtCamera)

 public:
  bool m_UseRelativeRotation = true;  // false: do nothing
  float x = 0.0f;  // degrees of pitch; 0: hold the parent's first rotation instead
  engine::Quaternion m_RelativeRotation = engine::math::Identity();  // state (first frame)

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;
};
