/*
 * Builds a list of timed steps through chained calls. The public builders all end in Add, which
 * keeps the times from decreasing, so a player can walk the list once from front to back.
 */
#include "engine/input/PointerScript.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

PointerScript& PointerScript::Press(float at, Vector2 position) {
  return Add(Step::Kind::Press, at, position);
}

PointerScript& PointerScript::Move(float at, Vector2 position) {
  return Add(Step::Kind::Move, at, position);
}

PointerScript& PointerScript::Glide(float until, Vector2 position) {
  return Add(Step::Kind::Glide, until, position);
}

PointerScript& PointerScript::Release(float at) {
  // Where the pointer is by then, known when the step is played.
  return Add(Step::Kind::Release, at, Vector2(0.0f));
}

PointerScript& PointerScript::Tap(float at, Vector2 position) {
  return Press(at, position).Release(at);
}

// The glide and the release share the time `to`, and their order matters: the glide has to arrive
// before the pointer goes up.
PointerScript& PointerScript::Drag(float from, float to, Vector2 start, Vector2 end) {
  return Press(from, start).Glide(to, end).Release(to);
}

PointerScript& PointerScript::Add(Step::Kind kind, float at, Vector2 position) {
  const float earliest = _steps.empty() ? 0.0f : _steps.back().at;
  // NaN compares false with everything, so the second test alone would let it in. A step at 0.3
  // after one at 0.5 becomes 0.5.
  if (!std::isfinite(at) || at < earliest) {
    Log::Error("PointerScript: a step at " + std::to_string(at) +
               " s comes before the step before it (at " + std::to_string(earliest) +
               " s); it is played at " + std::to_string(earliest) + " s");
    at = earliest;
  }
  _steps.push_back({kind, at, position});
  return *this;
}

}  // namespace engine
