/*
 * Exposes the sky, ambient and fog settings to content, checks the fog distances in Awake, and
 * joins the scene's renderer while enabled. Without a renderer, the enable and disable hooks do
 * nothing.
 */
#include "engine/render/Environment.h"

#include "engine/render/Renderer.h"
#include "engine/render/detail/FieldChecks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Environment::Fields(FieldVisitor& visitor) {
  visitor("skyZenith", skyZenith, Range{0.0f, 1.0f});
  visitor("skyHorizon", skyHorizon, Range{0.0f, 1.0f});
  visitor("ambientSky", ambientSky, Range{0.0f, 1.0f});
  visitor("ambientGround", ambientGround, Range{0.0f, 1.0f});
  visitor("ambientIntensity", ambientIntensity, Range{0.0f, 100.0f});
  visitor("fogColor", fogColor, Range{0.0f, 1.0f});
  // The fog distances have a lower bound only; their order relative to each other is left to
  // Awake.
  visitor("fogStart", fogStart, Min{0.0f});
  visitor("fogEnd", fogEnd, Min{0.0f});
  visitor("fogStrength", fogStrength, Range{0.0f, 1.0f});
}

// For the default fogStart of 60 the last argument comes to 220, equal to fogEnd's own default.
void Environment::Awake() {
  // The one rule that ties two fields, so it is checked here rather than beside a field.
  fogEnd = detail::CheckedAbove(kTypeName, gameObject(), "fogEnd", fogEnd, fogStart, fogStart + 160.0f);
}

void Environment::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void Environment::OnDisable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Remove(*this);
}

}  // namespace engine
