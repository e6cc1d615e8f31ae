#include "engine/camera/Camera.h"

#include "engine/camera/CameraSystem.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/render/detail/FieldChecks.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Camera* Camera::Main(const Scene& scene) {
  const CameraSystem* system = scene.GetSystem<CameraSystem>();
  return system ? system->Main() : nullptr;
}

void Camera::Fields(FieldVisitor& visitor) {
  visitor("fieldOfView", fieldOfView);
  visitor("nearClipPlane", nearClipPlane);
  visitor("farClipPlane", farClipPlane);
  visitor("blendTime", blendTime);
}

void Camera::Awake() {
  const GameObject& o = gameObject();
  fieldOfView = detail::CheckedRange(kTypeName, o, "fieldOfView", fieldOfView, 1.0f, 179.0f, 60.0f);
  nearClipPlane = detail::CheckedAbove(kTypeName, o, "nearClipPlane", nearClipPlane, 0.0f, 0.3f);
  farClipPlane = detail::CheckedAbove(kTypeName, o, "farClipPlane", farClipPlane, nearClipPlane,
                                      nearClipPlane + 1000.0f);
  blendTime = detail::CheckedRange(kTypeName, o, "blendTime", blendTime, 0.0f, 60.0f, 1.0f);
  _liveFieldOfView = fieldOfView;
}

void Camera::OnEnable() { CameraSystem::Of(scene()).Add(*this); }

void Camera::OnDisable() {
  if (auto* system = scene().GetSystem<CameraSystem>()) system->Remove(*this);
}

CameraView Camera::View() {
  CameraView view;
  if (PoseInterpolator* poses = scene().GetSystem<PoseInterpolator>()) {
    const PoseInterpolator::Pose pose = poses->DrawnPose(transform());
    view.position = pose.position;
    view.rotation = pose.rotation;
  } else {
    view.position = transform().Position();
    view.rotation = transform().Rotation();
  }
  view.fieldOfView = _liveFieldOfView;
  view.nearClip = nearClipPlane;
  view.farClip = farClipPlane;
  return view;
}

}  // namespace engine
