#include "engine/render/detail/ShadowFit.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::detail {

ShadowFit ShadowFit::Fit(const CameraView& view, float aspect, float distance,
                         const Vector3& towardLight, int mapSize, float casterReach) {
  const float nearDistance = view.nearClip;
  const float farDistance = std::max(std::min(distance, view.farClip), nearDistance + 0.01f);
  Vector3 corners[8];
  view.CornersAt(nearDistance, aspect, corners);
  view.CornersAt(farDistance, aspect, corners + 4);

  // The sphere's centre on the view axis where the near and far corners are equally far;
  // its radius depends only on the lens, so it stays the same size frame after frame.
  const Vector3 forward = view.rotation * math::kForward;
  const float nearHalf2 = glm::dot(corners[0] - (view.position + forward * nearDistance),
                                   corners[0] - (view.position + forward * nearDistance));
  const float farHalf2 = glm::dot(corners[4] - (view.position + forward * farDistance),
                                  corners[4] - (view.position + forward * farDistance));
  float along = 0.5f * (nearDistance + farDistance) +
                (farHalf2 - nearHalf2) / (2.0f * (farDistance - nearDistance));
  along = std::clamp(along, nearDistance, farDistance);
  const Vector3 centre = view.position + forward * along;
  float radius = 0.0f;
  for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
  radius = std::ceil(radius * 4.0f) / 4.0f;

  const Vector3 up = std::abs(towardLight.y) > 0.99f ? math::kForward : math::kUp;
  const Matrix4 lightView = glm::lookAt(Vector3(0.0f), -towardLight, up);
  ShadowFit fit;
  fit.radius = radius;
  fit.texelSize = 2.0f * radius / static_cast<float>(mapSize);
  Vector3 c = Vector3(lightView * glm::vec4(centre, 1.0f));
  c.x = std::floor(c.x / fit.texelSize) * fit.texelSize;
  c.y = std::floor(c.y / fit.texelSize) * fit.texelSize;
  // The light looks down -z in its view space: near is toward the light.
  const Matrix4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                        -c.z - radius - casterReach, -c.z + radius);
  fit.viewProjection = projection * lightView;
  return fit;
}

}  // namespace engine::detail
