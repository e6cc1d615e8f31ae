#pragma once

#include <chrono>

// The wall clock of the main loop, the one place that reads it: the seconds each frame
// took, which the scene's clock then advances by.
class FrameClock {
 public:
  FrameClock();
  // Seconds since the last Tick (or since the clock was made).
  float Tick();
  // Seconds since the clock was made.
  double Elapsed() const;
  // Sleeps until at least `seconds` have passed since the last Tick: a floor under the
  // frame's length where the display does not pace it (no vsync, a virtual display).
  void WaitSinceTick(double seconds) const;

 private:
  std::chrono::steady_clock::time_point _start;
  std::chrono::steady_clock::time_point _last;
};
