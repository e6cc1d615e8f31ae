#pragma once

#include "engine/camera/CameraState.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Component.h"

namespace engine {

class Scene;

// The real camera, the one the game is drawn from: its object's pose and a lens. While a
// virtual camera is active the camera takes that one's pose and lens every frame (see
// CameraSystem); otherwise it stays where its object is, which a rig may move.
class Camera final : public Component {
  ENGINE_COMPONENT(Camera)

 public:
  float fieldOfView = 60.0f;     // vertical, degrees, above 0 and below 180
  float nearClipPlane = 0.3f;    // metres, above 0
  float farClipPlane = 1000.0f;  // metres, beyond the near plane
  // Seconds the camera takes to go over to a virtual camera that becomes active, or to
  // the active one's new target; 0 cuts.
  float blendTime = 1.0f;

  // The scene's camera: the one enabled last; null when there is none.
  static Camera* Main(const Scene& scene);

  // What to draw from this frame: the object's drawn pose (between steps when a rig moves
  // it in FixedUpdate) and the lens in use.
  CameraView View();
  // The lens in use: the active virtual camera's, or fieldOfView without one.
  float LiveFieldOfView() const { return _liveFieldOfView; }

  // "fieldOfView", "nearClipPlane", "farClipPlane", "blendTime".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CameraSystem;
  float _liveFieldOfView = 60.0f;
};

}  // namespace engine
