#pragma once

#include <cstdint>

#include "engine/camera/CameraState.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Object.h"

namespace engine {

class PoseInterpolator;
class Transform;

// How a virtual camera's offsets turn with their targets.
enum class CameraBinding : int32_t {
  World,          // the offset is in world axes
  TargetHeading,  // turned by the target's heading (yaw) only: it stays level on slopes
  Target,         // turned by the target's whole rotation
};

template <>
struct EnumNames<CameraBinding> {
  static constexpr EnumEntry entries[] = {{"World", 0}, {"TargetHeading", 1}, {"Target", 2}};
};

// A camera pose that the real camera takes while this one is active (the enabled one of
// highest priority): placed at an offset from its follow target and aimed at its look-at
// target, both of which may be switched at run time. Without a follow target it sits
// where its own object is; without a look-at target it faces the way its object does.
// Targets moved in physics steps are read where they are drawn, so the camera moves as
// smoothly as they look.
class VirtualCamera final : public Component {
  ENGINE_COMPONENT(VirtualCamera)

 public:
  int32_t priority = 10;  // the highest enabled one is active; a tie goes to the last enabled
  Vector3 followOffset{0.0f, 4.0f, -8.0f};  // metres from the follow target
  CameraBinding binding = CameraBinding::TargetHeading;
  Vector3 lookAtOffset{0.0f};  // metres from the look-at target, turned like the follow offset
  // Seconds to close about two thirds of the gap to the target's pose (0: at once).
  float followDamping = 0.0f;
  float lookAtDamping = 0.0f;
  float fieldOfView = 60.0f;  // vertical, degrees, above 0 and below 180

  Transform* Follow() const { return _follow.Get(); }
  Transform* LookAt() const { return _lookAt.Get(); }
  // A new target takes effect at the next update; the real camera blends over to it.
  void SetFollow(Transform* target);
  void SetLookAt(Transform* target);
  // Bumps whenever a target is switched (the real camera blends on a change).
  uint32_t TargetVersion() const { return _targetVersion; }

  // The pose asked for, as of the last update.
  const CameraState& State() const { return _state; }
  // Works out the pose for this frame, `dt` seconds after the last; `poses` (may be null)
  // gives the drawn poses of the targets.
  void UpdateState(float dt, PoseInterpolator* poses);

  // "priority", "follow", "lookAt", "followOffset", "binding", "lookAtOffset",
  // "followDamping", "lookAtDamping", "fieldOfView".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // An offset turned with a target as `binding` says.
  Vector3 Turned(const Vector3& offset, const Quaternion& targetRotation) const;

  Ref<Transform> _follow;
  Ref<Transform> _lookAt;
  uint32_t _targetVersion = 0;
  uint32_t _stateVersion = ~uint32_t{0};  // the target version the state was worked out for
  CameraState _state;
};

}  // namespace engine
