#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {

class Overlay;

// Makes its object's rectangle (UiRect) a button: a press and then a release inside it,
// with nothing covering it at either moment, is a click, and the click listeners run
// (from the overlay's step at the start of the frame of the release). Between the two,
// while the pointer is inside, the button looks pressed: everything its object draws,
// itself and its children, is tinted and shrunk about its centre. Its look is whatever
// its object draws (a UiPanel, a UiLabel, children). A disabled button, or one whose
// object is inactive, takes no presses.
class UiButton final : public Component {
  ENGINE_COMPONENT(UiButton)

 public:
  Vector3 pressedTint{0.8f, 0.8f, 0.8f};  // multiplies the colours while pressed, each 0..1
  float pressedScale = 0.96f;             // of the size while pressed, 0.5..1.5

  // Listeners subscribe in code (content cannot name them); a copy of the button starts
  // with none.
  Event<> onClick;

  void Fields(FieldVisitor& visitor) override;

  // Pressed now and the pointer inside it.
  bool IsPressed() const { return _pressed; }

 protected:
  void Awake() override;
  void OnDisable() override { _pressed = false; }

 private:
  friend class Overlay;
  bool _pressed = false;
};

}  // namespace engine
