#pragma once

#include <cstdint>

#include "engine/scene/Behaviour.h"

// Spins its object about the world's vertical axis, through its own position or through
// the world origin (then it also travels round a circle), with a run-up while `running`
// and a run-down to rest once it is not. The speed changes by `addSpeed` a frame, not a
// second.
class RotateSelf final : public engine::Behaviour {
  ENGINE_COMPONENT(RotateSelf)

 public:
  float maxSpeed = 20.0f;  // degrees a second
  float addSpeed = 0.1f;   // degrees a second, added or taken each frame
  int32_t slowTime = 3;    // the run-up of TimeUpdate, seconds minus one
  bool running = false;
  bool clockwise = true;   // positive about the up axis: +z toward +x
  bool aroundSelf = false;
  float speed = 0.0f;      // state: degrees a second

  // running = (slowTime < time); addSpeed = the step that reaches maxSpeed from rest in
  // slowTime + 1 seconds at 60 frames a second.
  void TimeUpdate(int32_t time);

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  void Turn();
};
