/*
 * Keeps a camera listed in its scene's CameraSystem while it is enabled, and packs its pose and
 * lens into the view a frame is drawn from. Awake settles the clip planes and starts the live lens
 * at the authored angle. CameraSystem, a friend, can change that lens afterwards, so View reads
 * the live value and not fieldOfView.
 */
#include "engine/camera/Camera.h"

#include <sstream>

#include "engine/camera/CameraSystem.h"
#include "engine/core/Log.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

Camera* Camera::Main(const Scene& scene) {
  const CameraSystem* system = scene.GetSystem<CameraSystem>();
  return system ? system->Main() : nullptr;
}

void Camera::Fields(FieldVisitor& visitor) {
  visitor("fieldOfView", fieldOfView, Range{1.0f, 179.0f});
  visitor("nearClipPlane", nearClipPlane, Range{0.001f, 1000.0f});
  visitor("farClipPlane", farClipPlane, Min{0.001f});
  visitor("blendTime", blendTime, Range{0.0f, 60.0f});
}

void Camera::Awake() {
  // The one rule that ties two fields, so it is checked here rather than beside a field.
  if (!(farClipPlane > nearClipPlane)) {
    // The negated test above also catches a NaN. A near plane of 0.3 with a far plane of 0.1 ends
    // up with a far plane of 1000.3.
    const float used = nearClipPlane + 1000.0f;
    std::ostringstream message;
    message << kTypeName << " on \"" << gameObject().Name() << "\": field \"farClipPlane\" is " << farClipPlane
            << "; it is a number above " << nearClipPlane << ". Using " << used << ".";
    Log::Error(message.str());
    farClipPlane = used;
  }
  _liveFieldOfView = fieldOfView;
}

void Camera::OnEnable() { CameraSystem::Of(scene()).Add(*this); }

void Camera::OnDisable() {
  // GetSystem instead of Of, so that leaving does not add a system.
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
