/*
 * Turns a camera's pose and lens into view and projection matrices and into the world-space
 * corners of a view slice. Each result is computed afresh from the fields, so a changed field
 * takes effect at the next call.
 */
#include "engine/render/CameraView.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Matrix4 CameraView::ViewMatrix() const {
  const Matrix4 world = glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation);
  const Matrix4 mirror = glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f));
  // The mirror applies after the inverse: a point 5 m ahead has z = 5 in camera space and ends at
  // -5.
  return mirror * glm::inverse(world);
}

Matrix4 CameraView::ProjectionMatrix(float aspect) const {
  if (orthographic) {
    const float h = orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void CameraView::CornersAt(float distance, float aspect, Vector3 out[4]) const {
  // Perspective height grows with distance: at 60 degrees and 10 m, half of it is 10 * tan(30
  // degrees), about 5.77 m.
  const float halfHeight =
      orthographic ? orthographicSize : distance * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * aspect;
  const Vector3 right = rotation * math::kRight;
  const Vector3 up = rotation * math::kUp;
  const Vector3 centre = position + rotation * math::kForward * distance;
  out[0] = centre - right * halfWidth - up * halfHeight;
  out[1] = centre + right * halfWidth - up * halfHeight;
  out[2] = centre + right * halfWidth + up * halfHeight;
  out[3] = centre - right * halfWidth + up * halfHeight;
}

}  // namespace engine
