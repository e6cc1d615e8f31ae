/*
 * Exposes the light's settings to content with their ranges and keeps it with the scene's renderer
 * while enabled. Both hooks look the renderer up afresh and do nothing when the scene has none.
 */
#include "engine/render/DirectionalLight.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void DirectionalLight::Fields(FieldVisitor& visitor) {
  visitor("color", color, Range{0.0f, 1.0f});
  visitor("intensity", intensity, Range{0.0f, 100.0f});
  visitor("shadows", shadows);
  visitor("shadowStrength", shadowStrength, Range{0.0f, 1.0f});
  visitor("shadowDistance", shadowDistance, Range{1.0f, 1000.0f});
}

void DirectionalLight::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void DirectionalLight::OnDisable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Remove(*this);
}

}  // namespace engine
