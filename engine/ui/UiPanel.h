#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// A filled rectangle of the overlay, square or with rounded corners, filling its object's
// rectangle (UiRect). Drawn before the object's label and before its children.
class UiPanel final : public Component {
  ENGINE_COMPONENT(UiPanel)

 public:
  Vector3 color{1.0f, 1.0f, 1.0f};  // sRGB, each 0..1
  float opacity = 1.0f;             // 0 invisible .. 1 opaque
  float cornerRadius = 0.0f;        // reference units; at most half the shorter side shows
  // The panel takes the pointer: a press on it does not reach the buttons it covers (a
  // button under it in the same tree still gets it).
  bool blocksPointer = true;

  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
};

}  // namespace engine
