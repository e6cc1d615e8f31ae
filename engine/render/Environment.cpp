#include "engine/render/Environment.h"

#include "engine/render/Renderer.h"
#include "engine/render/detail/FieldChecks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Environment::Fields(FieldVisitor& visitor) {
  visitor("skyZenith", skyZenith);
  visitor("skyHorizon", skyHorizon);
  visitor("ambientSky", ambientSky);
  visitor("ambientGround", ambientGround);
  visitor("ambientIntensity", ambientIntensity);
  visitor("fogColor", fogColor);
  visitor("fogStart", fogStart);
  visitor("fogEnd", fogEnd);
  visitor("fogStrength", fogStrength);
}

void Environment::Awake() {
  const GameObject& o = gameObject();
  skyZenith = detail::CheckedColor(kTypeName, o, "skyZenith", skyZenith);
  skyHorizon = detail::CheckedColor(kTypeName, o, "skyHorizon", skyHorizon);
  ambientSky = detail::CheckedColor(kTypeName, o, "ambientSky", ambientSky);
  ambientGround = detail::CheckedColor(kTypeName, o, "ambientGround", ambientGround);
  fogColor = detail::CheckedColor(kTypeName, o, "fogColor", fogColor);
  ambientIntensity = detail::CheckedRange(kTypeName, o, "ambientIntensity", ambientIntensity, 0.0f, 100.0f, 0.55f);
  fogStart = detail::CheckedRange(kTypeName, o, "fogStart", fogStart, 0.0f, 1e6f, 60.0f);
  fogEnd = detail::CheckedAbove(kTypeName, o, "fogEnd", fogEnd, fogStart, fogStart + 160.0f);
  fogStrength = detail::CheckedRange(kTypeName, o, "fogStrength", fogStrength, 0.0f, 1.0f, 1.0f);
}

void Environment::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void Environment::OnDisable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Remove(*this);
}

}  // namespace engine
