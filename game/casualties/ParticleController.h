#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"

// The scene's one water splash, shown where a switch-to-sky hazard throws the stack: every
// object of `water` moves to the point and shows (a particle system in it plays when it is
// shown), and 1.7 seconds later all of them hide again. Published in `instance`.
class ParticleController final : public engine::Behaviour {
  ENGINE_COMPONENT(ParticleController)

 public:
  static constexpr float kShowSeconds = 1.7f;

  std::vector<engine::Ref<engine::GameObject>> water;

  // The scene's one ParticleController: the last to wake there publishes itself; null once it has gone.
  static ParticleController* instance(const engine::Scene& scene);

  // Shows the splash at `position` (world space); the close is not cancelled by a later
  // call, so each call's close hides whatever shows then.
  void CallWater(const engine::Vector3& position);
  // Each splash, at its point.
  engine::Event<engine::Vector3> splashed;
  void CloseWater();

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
};
