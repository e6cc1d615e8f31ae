#pragma once

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"

namespace engine::detail {

// The light's view of the part of the scene the camera sees within `distance`: an
// orthographic box around a sphere that holds that slice of the view, deep enough toward
// the light to take casters standing outside it. The sphere keeps its size however the
// camera turns, and its centre moves in whole shadow-map texels, so shadow edges hold
// still while the camera moves instead of crawling.
struct ShadowFit {
  Matrix4 viewProjection{1.0f};  // world to the light's clip space
  float radius = 0.0f;           // metres
  float texelSize = 0.0f;        // metres a shadow-map texel covers

  // `towardLight` is a unit vector; `casterReach` is how far beyond the sphere, toward the
  // light, casters are still drawn into the map (metres).
  static ShadowFit Fit(const CameraView& view, float aspect, float distance,
                       const Vector3& towardLight, int mapSize, float casterReach = 60.0f);
};

}  // namespace engine::detail
