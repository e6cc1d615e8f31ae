#pragma once

#include "engine/scene/Behaviour.h"

// A camera rig that trails its target along the track in the physics steps: it eases
// toward half the target's sideways offset, at height 0, at the target's forward
// coordinate, so the view leans into a steer without swinging as far as the runner, and
// never bobs with it. Its rotation is left alone.
class CameraFollower final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFollower)

 public:
  engine::Ref<engine::Transform> target;
  float smooth = 0.0f;  // easing per second; 0 stays put, 1 ÷ step or more lands at once

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void FixedUpdate() override;
};
