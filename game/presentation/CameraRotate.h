#pragma once

#include "engine/scene/Behaviour.h"

// A camera rig that orbits its target about the vertical line through it, `speed` degrees
// a second with its yaw growing, for a given time (Follow) or until stopped (the routine
// "Run", which Revert stops); Revert also puts the rig back where it was on its first
// frame. For controls and scene events to call.
class CameraRotate final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraRotate)

 public:
  engine::Ref<engine::Transform> target;
  float speed = 5.0f;  // degrees a second
  engine::Vector3 pos{0.0f};  // the local position to go back to (first frame)
  engine::Quaternion qua = engine::math::Identity();  // the world rotation to go back to

  // Orbits for `time` seconds of game time. Each call orbits on its own: two at once turn
  // twice as fast, and Revert does not end them.
  void Follow(float time);
  // Stops the routine "Run" and snaps back to the cached place.
  void Revert();
  // Orbits every frame until stopped; start it as StartRoutine("Run", Run()).
  engine::Routine Run();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override { Cache(); }

 private:
  void Rotate();
  void Cache();
};
