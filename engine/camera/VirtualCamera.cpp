/*
 * Works out where a virtual camera wants to be. UpdateState places it from the follow target,
 * damps the position, aims from there at the look-at target, damps the rotation and stores the
 * result for CameraSystem to read. Switching a target only bumps a version number, which both this
 * class and CameraSystem compare with the last one they saw.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/render/PoseInterpolator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

PoseInterpolator::Pose PoseOf(const Transform& t, PoseInterpolator* poses) {
  if (poses) return poses->DrawnPose(t);
  return {t.Position(), t.Rotation()};
}

// The share of a gap closed in `dt` seconds by a damping time of `seconds`.
float Closing(float dt, float seconds) {
  // Exponential, so the result does not depend on the frame rate: two steps of dt/2 close the same
  // share as one of dt. With dt equal to the damping time the share is about 0.63.
  return seconds <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / seconds);
}

}  // namespace

void VirtualCamera::SetFollow(Transform* target) {
  // Setting the same target again must not bump the version, or the real camera would start a new
  // blend.
  if (_follow.Get() == target) return;
  _follow = target;
  ++_targetVersion;
}

void VirtualCamera::SetLookAt(Transform* target) {
  if (_lookAt.Get() == target) return;
  _lookAt = target;
  ++_targetVersion;
}

void VirtualCamera::Fields(FieldVisitor& visitor) {
  visitor("priority", priority);
  visitor("follow", _follow);
  visitor("lookAt", _lookAt);
  visitor("followOffset", followOffset);
  visitor("binding", binding);
  visitor("lookAtOffset", lookAtOffset);
  visitor("followDamping", followDamping, Range{0.0f, 60.0f});
  visitor("lookAtDamping", lookAtDamping, Range{0.0f, 60.0f});
  visitor("fieldOfView", fieldOfView, Range{1.0f, 179.0f});
}

void VirtualCamera::OnEnable() { CameraSystem::Of(scene()).Add(*this); }

void VirtualCamera::OnDisable() {
  if (auto* system = scene().GetSystem<CameraSystem>()) system->Remove(*this);
}

Vector3 VirtualCamera::Turned(const Vector3& offset, const Quaternion& targetRotation) const {
  switch (binding) {
    case CameraBinding::World: return offset;
    case CameraBinding::TargetHeading: return math::AngleAxis(math::Yaw(targetRotation), math::kUp) * offset;
    case CameraBinding::Target: return targetRotation * offset;
  }
  // Reached only if binding holds a value outside the enum.
  return offset;
}

void VirtualCamera::UpdateState(float dt, PoseInterpolator* poses) {
  const PoseInterpolator::Pose own = PoseOf(transform(), poses);
  Vector3 position = own.position;
  if (const Transform* follow = _follow.Get()) {
    const PoseInterpolator::Pose target = PoseOf(*follow, poses);
    position = target.position + Turned(followOffset, target.rotation);
  }
  Quaternion rotation = own.rotation;

  // A switched target is taken at once (the real camera blends instead); otherwise the
  // damping eases toward where the targets went.
  const bool snap = _stateVersion != _targetVersion;
  // The state version starts at the largest uint32_t and the target version at 0, so the first
  // update snaps as well instead of easing from a default pose.
  _stateVersion = _targetVersion;
  if (!snap) position = glm::mix(_state.position, position, Closing(dt, followDamping));
  if (const Transform* look = _lookAt.Get()) {
    const PoseInterpolator::Pose target = PoseOf(*look, poses);
    // Aims from the damped position, so this has to follow the position step.
    const Vector3 aim = target.position + Turned(lookAtOffset, target.rotation) - position;
    // The length is squared, so the limit is 0.0001 metres. Closer than that there is no usable
    // direction, and the last rotation is kept.
    if (glm::dot(aim, aim) > 1e-8f) rotation = math::LookRotation(aim);
    else rotation = _state.rotation;
  }
  // Also eases the object's own rotation when there is no look-at target.
  if (!snap) rotation = glm::normalize(glm::slerp(_state.rotation, rotation, Closing(dt, lookAtDamping)));
  _state.position = position;
  _state.rotation = rotation;
  _state.fieldOfView = fieldOfView;
}

}  // namespace engine
