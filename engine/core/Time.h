#pragma once

namespace engine {

// The engine's clock. Only the app's main loop reads the wall clock; everything else
// reads this, so tests and bots drive time by hand.
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step
  static constexpr float kMaximumDeltaTime = 0.3333f;  // a slower frame is cut to this

  float deltaTime = 0.0f;  // seconds; inside a physics step it is the step length
  float unscaledFrameDelta = 0.0f;  // the frame's delta after the cap
  float time = 0.0f;  // game time in seconds since the scene started
  float fixedTime = 0.0f;  // game time of the current or last physics step
  float fixedDeltaTime = kFixedDeltaTime;
  long frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
