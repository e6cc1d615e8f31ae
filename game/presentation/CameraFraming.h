#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/scene/Behaviour.h"

namespace engine {
class MeshRenderer;
class VirtualCamera;
}  // namespace engine

// Keeps the runner, its stretcher and its pile inside the frame of the virtual camera on its
// object, with `margin` to spare at every edge, in whichever lane it runs and however high
// the pile: while that camera follows `focus` (the rig that trails the runner at half its
// sideways offset), it widens its field of view past the one content gave it as far as the
// runner would need in the outermost lane, straight on or turned as a steer turns it there,
// for the screen's shape and the pile as it is now, so the view holds still while the runner
// steers. It eases out there quickly (kWiden
// times `smooth`), and back in at `smooth`.
class CameraFraming final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraFraming)

 public:
  static constexpr float kWiden = 4.0f;

  engine::Ref<engine::Transform> runner;  // its meshes and everything it carries are framed
  engine::Ref<engine::Transform> focus;   // what the camera follows while it frames the runner
  float margin = 0.06f;  // the share of each half of the frame kept free at its edge
  float smooth = 2.0f;   // easing per second, narrowing

  // The field of view (vertical, degrees) that frames the runner in its outermost lane now;
  // the camera's own while it follows anything else.
  float Wanted() const { return _wanted; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::VirtualCamera* Camera();

  float _base = 0.0f;  // the field of view content gave
  float _wanted = 0.0f;
  std::optional<engine::Vector3> _placedAt;  // the focus when this last ran
  std::vector<engine::MeshRenderer*> _meshes;  // under the runner, as the scene's structure stood
  const engine::Transform* _meshesFor = nullptr;
  uint64_t _meshesAt = 0;
};
