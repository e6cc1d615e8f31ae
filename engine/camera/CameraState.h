#pragma once

#include "engine/core/Math.h"

namespace engine {

// A camera pose and lens: what a virtual camera asks for and what the real camera takes.
struct CameraState {
  Vector3 position{0.0f};
  Quaternion rotation = math::Identity();
  float fieldOfView = 60.0f;  // vertical, degrees

  // Eased from `a` to `b` by `t` in [0, 1]: positions and lens straight, rotations on the
  // shortest arc.
  static CameraState Blend(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
