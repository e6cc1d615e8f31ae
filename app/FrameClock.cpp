/*
 * Measures time on the steady clock, which does not jump when the system time is changed; only
 * Tick moves the mark that WaitSinceTick counts from.
 */
#include "app/FrameClock.h"

#include <thread>

FrameClock::FrameClock() : _start(std::chrono::steady_clock::now()), _last(_start) {}

float FrameClock::Tick() {
  const auto now = std::chrono::steady_clock::now();
  const std::chrono::duration<float> delta = now - _last;
  _last = now;
  return delta.count();
}

double FrameClock::Elapsed() const {
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - _start;
  return since.count();
}

void FrameClock::WaitSinceTick(double seconds) const {
  const auto until = _last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(seconds));
  // A moment already past returns at once, so a slow frame waits no longer.
  std::this_thread::sleep_until(until);
}
