#pragma once

#include "engine/scene/Behaviour.h"

// A camera rig that orbits its target about the vertical line through it, always with its
// yaw shrinking, until its yaw is within 0.05° of the target's. The yaws are compared as
// numbers in [0, 360): a rig just below the target's yaw goes nearly all the way round.
class CameraRotateSmooth final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraRotateSmooth)

 public:
  static constexpr float kRestWindow = 0.05f;  // degrees either side of the target's yaw

  engine::Ref<engine::Transform> target;
  float smooth = 4.0f;  // degrees a second

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};
