#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/scene/SceneSystem.h"

namespace engine {

class Camera;
class Scene;
class VirtualCamera;

// Puts the real camera where the active virtual camera asks, once a frame after the logic
// (LateFrame): every enabled virtual camera works out its pose, the one of highest
// priority is active, and the main camera takes its pose and lens. When another one
// becomes active, or the active one switches a target, the camera eases over from where it
// was during Camera::blendTime seconds (smoothly starting and stopping). Works headless
// too: nothing here draws.
class CameraSystem final : public SceneSystem {
 public:
  static constexpr SystemStage kStage = SystemStage::Camera;
  explicit CameraSystem(Scene& scene) : _scene(scene) {}

  // The scene's camera system, added on first use.
  static CameraSystem& Of(Scene& scene);

  void Add(Camera& camera);
  void Remove(Camera& camera);
  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);

  Camera* Main() const { return _cameras.empty() ? nullptr : _cameras.back(); }
  // The virtual camera the real one follows (or blends toward); null without one.
  VirtualCamera* Active() const { return _active; }
  bool Blending() const { return _blending; }

  void LateFrame(float dt) override;
  void OnSceneCleared() override;

 private:
  VirtualCamera* PickActive() const;

  Scene& _scene;
  std::vector<Camera*> _cameras;          // in enabling order
  std::vector<VirtualCamera*> _virtuals;  // in enabling order
  VirtualCamera* _active = nullptr;
  uint32_t _activeVersion = 0;
  bool _blending = false;
  float _blendElapsed = 0.0f;  // seconds
  CameraState _blendFrom;
};

}  // namespace engine
