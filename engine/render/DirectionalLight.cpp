#include "engine/render/DirectionalLight.h"

#include "engine/render/Renderer.h"
#include "engine/render/detail/FieldChecks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void DirectionalLight::Fields(FieldVisitor& visitor) {
  visitor("color", color);
  visitor("intensity", intensity);
  visitor("shadows", shadows);
  visitor("shadowStrength", shadowStrength);
  visitor("shadowDistance", shadowDistance);
}

void DirectionalLight::Awake() {
  const GameObject& o = gameObject();
  color = detail::CheckedColor(kTypeName, o, "color", color);
  intensity = detail::CheckedRange(kTypeName, o, "intensity", intensity, 0.0f, 100.0f, 1.0f);
  shadowStrength = detail::CheckedRange(kTypeName, o, "shadowStrength", shadowStrength, 0.0f, 1.0f, 0.75f);
  shadowDistance = detail::CheckedAbove(kTypeName, o, "shadowDistance", shadowDistance, 0.0f, 40.0f);
}

void DirectionalLight::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void DirectionalLight::OnDisable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Remove(*this);
}

}  // namespace engine
