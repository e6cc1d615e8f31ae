#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

// One raw event as the input took it in: a pointer event of the primary pointer (after the
// choice of the device that holds it), the wheel, a key, or the focus lost. Whatever sent
// it (the window, a script, a bot), the same events taken in before the same frames give
// the same frames' state.
struct InputEvent {
  enum class Kind : uint8_t { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, FocusLost };
  Kind kind = Kind::PointerMove;
  Vector2 position{0.0f};  // pointer events: pixels, y up
  float wheel = 0.0f;      // notches
  Key key = Key::Escape;

  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// Hears every event the input takes in, with the frame that applies it: `frame` counts the
// frames whose state the input has made so far, so an event taken in before a frame's
// state is made (between frames, or from a script as the frame begins) has that frame's
// number and one taken in during a frame has the next one's.
class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void OnInputEvent(const InputEvent& event, int64_t frame) = 0;
};

}  // namespace engine
