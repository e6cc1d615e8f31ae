#pragma once

#include "engine/scene/Component.h"

namespace engine {

class Renderer;

// Keeps the camera's sight of its object clear: whatever stands between the camera and the
// meshes drawn on this object and below it (a runner and what it carries) is drawn faded,
// a dithered share of its pixels left out, so that depth stays right and no blending is
// needed; it fades in and out over `seconds`. What is drawn on this object or below it
// never fades. In a headless scene it does nothing.
class ClearView final : public Component {
  ENGINE_COMPONENT(ClearView)

 public:
  float fade = 0.65f;    // the share of an in-between object's pixels left out, 0 to 1
  float radius = 0.2f;   // metres the sight lines are thickened by
  float margin = 0.25f;  // metres short of the object where the sight lines stop counting
  float seconds = 0.2f;  // to fade in or out

  // "fade", "radius", "margin", "seconds".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  Renderer* _renderer = nullptr;
};

}  // namespace engine
