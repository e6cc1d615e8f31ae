#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

// Swings its object for ever along one local axis, linearly: from where it starts to the
// coordinate `distance` in `upTime` seconds, back in `downTime`, and so on. Each leg is a
// tween of its own, begun when the last one completes; a leg of no duration completes at
// the next frame's tween update, so even the defaults (0 s legs) swing once a frame and
// never loop within one.
class CloudMove final : public engine::Behaviour {
  ENGINE_COMPONENT(CloudMove)

 public:
  bool updown = true;   // true: along local y; false: along local x
  float distance = 0.0f;  // the far end of the swing: a local coordinate, not an offset
  float upTime = 0.0f;    // seconds from the start toward the far end
  float downTime = 0.0f;  // seconds from the far end back

  // Legs begun so far (the first one on the first frame).
  int Legs() const { return _legs; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void MyPingPongVertical(float from, float to, bool up = true);
  void MyPingPongCross(float from, float to, bool up = true);

  engine::Tween _leg;
  int _legs = 0;
};
