#pragma once

#include "engine/core/LayerBits.h"
#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

// A water trap on the track: when a collider on one of `layer`'s layers (the runner's)
// enters it, every casualty on the stretcher is thrown into the sky and the scene's water
// splash shows at the trap. It acts on every such contact; the splash shows with an empty
// stretcher too.
class ObstacleSwitchToSky final : public engine::Behaviour {
  ENGINE_COMPONENT(ObstacleSwitchToSky)

 public:
  // The splash shows this far to the left of the trap, at this world height (units).
  static constexpr float kSplashLeft = 0.15f;
  static constexpr float kSplashHeight = 1.2f;

  engine::LayerMask layer;

  // Where the splash shows for a trap at `trap` (world space).
  static engine::Vector3 SplashPoint(const engine::Vector3& trap);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};
