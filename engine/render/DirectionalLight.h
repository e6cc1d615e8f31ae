#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The sun: parallel light travelling along its object's forward (+z) axis, with a shadow
// map fitted to what the camera sees nearby. The renderer uses the most recently enabled
// one; without any, a soft light from above.
class DirectionalLight final : public Component {
  ENGINE_COMPONENT(DirectionalLight)

 public:
  Vector3 color{1.0f, 0.96f, 0.9f};  // sRGB, 0 to 1
  float intensity = 1.0f;            // 0 to 100; 1 lights a face turned to it in its colour
  bool shadows = true;
  float shadowStrength = 0.75f;      // 0 (no shadow) to 1 (black)
  float shadowDistance = 40.0f;      // metres from the camera that shadows reach, 1 to 1000

  // "color", "intensity", "shadows", "shadowStrength", "shadowDistance".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
