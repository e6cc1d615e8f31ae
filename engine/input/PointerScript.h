#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A timeline of pointer actions for tests and bots: presses, moves and releases at times in
// seconds of game time, counted from the moment Input::Play starts the script. Positions
// are screen pixels with y up, as Input reports them. Steps are kept in the order given;
// a step earlier than the one before it is logged as an error and moved to that one's time.
//
//   PointerScript().Press(0.1f, {540, 400}).Glide(0.6f, {800, 400}).Release(0.6f)
class PointerScript {
 public:
  struct Step {
    enum class Kind : uint8_t {
      Press,    // the pointer goes down at `position`
      Move,     // the pointer jumps to `position`
      Glide,    // the pointer travels at an even speed from where it was at the step before
                // (and at its time) to `position`, arriving at `at`
      Release,  // the pointer goes up where it is
    };
    Kind kind = Kind::Move;
    float at = 0.0f;  // seconds after the script started
    Vector2 position{0.0f};
  };

  PointerScript& Press(float at, Vector2 position);
  PointerScript& Move(float at, Vector2 position);
  PointerScript& Glide(float until, Vector2 position);
  PointerScript& Release(float at);
  // A press and a release at the same moment: both fall in one frame.
  PointerScript& Tap(float at, Vector2 position);
  // A press at `start`, a glide to `end` and a release there.
  PointerScript& Drag(float from, float to, Vector2 start, Vector2 end);

  const std::vector<Step>& Steps() const { return _steps; }
  // The last step's time; 0 for an empty script.
  float Duration() const { return _steps.empty() ? 0.0f : _steps.back().at; }

 private:
  PointerScript& Add(Step::Kind kind, float at, Vector2 position);
  std::vector<Step> _steps;
};

}  // namespace engine
