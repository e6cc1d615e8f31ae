/*
 * Holds a mesh's look and passes changes on to the renderer. Each setter stores its value before
 * calling Restyle, which does nothing while _renderer is null.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void MeshRenderer::Fields(FieldVisitor& visitor) {
  visitor("mesh", _mesh);
  visitor("color", _color, Range{0.0f, 1.0f});
  visitor("castShadows", _castShadows);
  visitor("receiveShadows", _receiveShadows);
  visitor("unlit", _unlit);
}

void MeshRenderer::OnEnable() {
  if (Renderer* renderer = Renderer::Of(scene())) renderer->Add(*this);
}

void MeshRenderer::OnDisable() {
  // Goes through the stored pointer rather than a scene lookup, so a component that joined no
  // renderer skips this.
  if (_renderer) _renderer->Remove(*this);
}

void MeshRenderer::Restyle() {
  if (_renderer) _renderer->Restyle(*this);
}

void MeshRenderer::SetMesh(Primitive mesh) {
  _mesh = mesh;
  Restyle();
}

void MeshRenderer::SetColor(const Vector3& color) {
  // Code can pass any value, so (2, 0.5, -1) is stored as (1, 0.5, 0), within the range declared
  // in Fields.
  _color = glm::clamp(color, Vector3(0.0f), Vector3(1.0f));
  Restyle();
}

void MeshRenderer::SetCastsShadows(bool casts) {
  _castShadows = casts;
  Restyle();
}

void MeshRenderer::SetReceivesShadows(bool receives) {
  _receiveShadows = receives;
  Restyle();
}

void MeshRenderer::SetUnlit(bool unlit) {
  _unlit = unlit;
  Restyle();
}

}  // namespace engine
