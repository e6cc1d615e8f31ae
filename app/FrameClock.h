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

 private:
  std::chrono::steady_clock::time_point _start;
  std::chrono::steady_clock::time_point _last;
};
