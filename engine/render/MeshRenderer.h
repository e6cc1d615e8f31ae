#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/render/Primitive.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer;

// Draws a primitive mesh at its object's world transform in one flat colour. It joins the
// scene's renderer while it is enabled on an active object, so it hides with its object,
// and it costs nothing in a frame in which neither it nor its object changed. In a
// headless scene (no renderer) it does nothing.
class MeshRenderer final : public Component {
  ENGINE_COMPONENT(MeshRenderer)

 public:
  Primitive Mesh() const { return _mesh; }
  void SetMesh(Primitive mesh);
  // sRGB, each channel 0 to 1, as a colour picker shows it.
  const Vector3& Color() const { return _color; }
  void SetColor(const Vector3& color);
  bool CastsShadows() const { return _castShadows; }
  void SetCastsShadows(bool casts);
  bool ReceivesShadows() const { return _receiveShadows; }
  void SetReceivesShadows(bool receives);
  // Drawn in its colour as it is: no light, no shadow (markers, lamps, lines).
  bool Unlit() const { return _unlit; }
  void SetUnlit(bool unlit);

  // "mesh", "color", "castShadows", "receiveShadows", "unlit".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Renderer;
  void Restyle();

  Primitive _mesh = Primitive::Box;
  Vector3 _color{1.0f};
  bool _castShadows = true;
  bool _receiveShadows = true;
  bool _unlit = false;

  // While registered: the renderer it is drawn by, its place there and its pose track.
  Renderer* _renderer = nullptr;
  int _bucket = -1;
  uint32_t _slot = 0;
  PoseInterpolator::Handle _pose;
};

}  // namespace engine
