/*
 * Interpolates position, rotation and lens between two states; t is not clamped, so callers keep
 * it in range.
 */
#include "engine/camera/CameraState.h"

namespace engine {

CameraState CameraState::Blend(const CameraState& a, const CameraState& b, float t) {
  CameraState out;
  out.position = glm::mix(a.position, b.position, t);
  out.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  out.fieldOfView = a.fieldOfView + (b.fieldOfView - a.fieldOfView) * t;
  return out;
}

}  // namespace engine
