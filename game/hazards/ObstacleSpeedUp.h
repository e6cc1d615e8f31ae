#pragma once

#include "engine/core/LayerBits.h"
#include "engine/scene/Behaviour.h"

// A gate or pad on the track: a collider of the `layer` layers (the runner's) entering it
// drives the runner at `force` times its normal speed, with its speed effect, for `time`
// seconds, and the gate shrinks away to nothing over 0.3 seconds, where it stays. Each such
// contact acts again; the first collider on the gate's object becomes its trigger on its
// first frame.
class ObstacleSpeedUp final : public engine::Behaviour {
  ENGINE_COMPONENT(ObstacleSpeedUp)

 public:
  static constexpr float kShrinkSeconds = 0.3f;

  engine::LayerMask layer;
  float force = 3.0f;  // times the runner's normal speed
  float time = 3.0f;   // seconds

  void OnEnter(engine::GameObject& other);
  void OnTriggerEnter(engine::Collider& other) override;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};
