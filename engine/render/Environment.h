#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

// The air around the scene: the sky's gradient, the ambient light from the sky and the
// ground (a hemisphere: faces turned up take the sky's, faces turned down the ground's),
// and distance fog toward a colour that should match the horizon so far things melt into
// the sky. The renderer uses the most recently enabled one. Colours are sRGB, 0 to 1.
class Environment final : public Component {
  ENGINE_COMPONENT(Environment)

 public:
  Vector3 skyZenith{0.33f, 0.6f, 0.93f};
  Vector3 skyHorizon{0.78f, 0.89f, 0.98f};
  Vector3 ambientSky{0.62f, 0.74f, 0.9f};
  Vector3 ambientGround{0.45f, 0.42f, 0.38f};
  float ambientIntensity = 0.55f;  // 0 to 100
  Vector3 fogColor{0.78f, 0.89f, 0.98f};
  float fogStart = 60.0f;   // metres from the camera where fog begins, 0 or more
  float fogEnd = 220.0f;    // where it is full, beyond fogStart
  float fogStrength = 1.0f;  // 0 (no fog) to 1

  // "skyZenith", "skyHorizon", "ambientSky", "ambientGround", "ambientIntensity",
  // "fogColor", "fogStart", "fogEnd", "fogStrength".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
