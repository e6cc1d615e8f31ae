#pragma once

#include "engine/core/LayerBits.h"
#include "engine/scene/Behaviour.h"

// A barrier on the track: a collider of the `layer` layers (the runner's) entering it drives
// the runner backwards at `force` times its normal speed for 1.5 ÷ `force` seconds, and the
// barrier shrinks away to nothing over 0.35 seconds, where it stays. Each such contact acts
// again; the first collider on the barrier's object becomes its trigger on its first frame.
class ObstacleHitBack final : public engine::Behaviour {
  ENGINE_COMPONENT(ObstacleHitBack)

 public:
  static constexpr float kTime = 1.5f;          // handed to the runner with `force`
  static constexpr float kShrinkSeconds = 0.35f;

  engine::LayerMask layer;
  float force = 3.0f;  // times the runner's normal speed

  // What the barrier does when `other` enters it.
  void OnEnter(engine::GameObject& other);
  void OnTriggerEnter(engine::Collider& other) override;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};
