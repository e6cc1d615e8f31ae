#pragma once

#include <cstdint>

namespace engine {

// The engine's clock. Only the app's main loop reads the wall clock; everything else
// reads this, so tests and bots drive time by hand. Game time is kept in double precision
// and the physics steps are counted, so a run of months of game time still advances by
// every frame and the step times never drift (a float stops at 2^19 s of 1/60 s frames).
struct Time {
  static constexpr float kFixedDeltaTime = 0.02f;  // seconds per physics step
  static constexpr float kMaximumDeltaTime = 0.3333f;  // a slower frame is cut to this

  float deltaTime = 0.0f;  // seconds; inside a physics step it is the step length
  float unscaledFrameDelta = 0.0f;  // the frame's delta after the cap
  double askedDelta = 0.0;  // what the frame was asked to run, before the cap (paused ones too)
  double time = 0.0;  // game time in seconds since the scene was last loaded
  double totalTime = 0.0;  // game time in seconds since the scene was made, over all its loads
  double fixedTime = 0.0;  // game time of the current or last physics step
  float fixedDeltaTime = kFixedDeltaTime;
  int64_t frameCount = 0;
  int64_t fixedStepCount = 0;
  bool inFixedStep = false;

  // Starts a frame of `delta` seconds, cut to [0, kMaximumDeltaTime] (a NaN delta counts
  // as 0); returns the delta the frame runs with.
  double BeginFrame(double delta);
  // Starts the clock of a new load at 0 (the frame count and the total time go on).
  void Restart();
  // Enters and leaves one physics step: inside it deltaTime is the step length.
  void BeginFixedStep();
  void EndFixedStep();
};

}  // namespace engine
