#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Behaviour.h"

namespace engine {
class VirtualCamera;
}

// Raises the virtual camera on its object and draws it back as the pile on the stretcher
// grows, so that the track ahead stays in sight over the pile: each carried casualty, up to
// `most` of them, lifts the camera's follow offset by `rise` and moves it back by `back`
// (metres) from the offset content gave it. The camera eases there, and back down the same
// way when a throw empties the stretcher.
class CameraStackZoom final : public engine::Behaviour {
  ENGINE_COMPONENT(CameraStackZoom)

 public:
  float rise = 0.6f;   // metres up per carried casualty
  float back = 0.3f;   // metres back per carried casualty
  int most = 20;       // carried casualties past which the camera stays where it is
  float smooth = 2.0f;  // easing per second; the pile grows by whole casualties

  // How many casualties' worth the camera has risen now (eases toward the count carried).
  float Raised() const { return _raised; }

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::VirtualCamera* Camera();

  engine::Vector3 _baseOffset{0.0f};  // the follow offset content gave, taken on the first frame
  float _raised = 0.0f;
};
