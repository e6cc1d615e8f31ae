#pragma once

#include "engine/core/Math.h"

namespace engine {

// Where the renderer draws from: a pose in the engine's space (the view looks along the
// rotation's +z with its +y up) and a lens. Plain data; a Camera component or a tool
// fills it in.
struct CameraView {
  Vector3 position{0.0f};
  Quaternion rotation = math::Identity();
  float fieldOfView = 60.0f;  // vertical, degrees (perspective)
  float nearClip = 0.3f;      // metres
  float farClip = 1000.0f;    // metres
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in metres (orthographic)

  // World to eye space, which looks down -z as OpenGL expects: the engine's space is
  // left-handed (x right, y up, z forward), so z is mirrored on the way.
  Matrix4 ViewMatrix() const;
  // Eye space to clip space for a viewport of width / height `aspect`, depth -1 to 1.
  Matrix4 ProjectionMatrix(float aspect) const;

  // The four corners (eye-facing order: bottom left, bottom right, top right, top left) of
  // the view's cross-section at `distance` along its forward axis, in world space.
  void CornersAt(float distance, float aspect, Vector3 out[4]) const;
};

}  // namespace engine
