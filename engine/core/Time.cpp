#include "engine/core/Time.h"

namespace engine {

double Time::BeginFrame(double delta) {
  double dt = delta > 0.0 ? delta : 0.0;  // also catches NaN
  if (dt > kMaximumDeltaTime) dt = kMaximumDeltaTime;
  frameCount += 1;
  unscaledFrameDelta = static_cast<float>(dt);
  deltaTime = unscaledFrameDelta;
  time += dt;
  totalTime += dt;
  return dt;
}

void Time::Restart() {
  time = 0.0;
  fixedTime = 0.0;
  fixedStepCount = 0;
}

void Time::BeginFixedStep() {
  inFixedStep = true;
  deltaTime = fixedDeltaTime;
  fixedStepCount += 1;
  // A product, not a running sum, so the step times carry no accumulated rounding.
  fixedTime = static_cast<double>(fixedStepCount) * static_cast<double>(fixedDeltaTime);
}

void Time::EndFixedStep() {
  inFixedStep = false;
  deltaTime = unscaledFrameDelta;
}

}  // namespace engine
