#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  const float len = glm::length(axis);
  if (len < 1e-12f) return Identity();
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quaternion FromEuler(const Vector3& d) {
  const Quaternion qx = AngleAxis(d.x, kRight);
  const Quaternion qy = AngleAxis(d.y, kUp);
  const Quaternion qz = AngleAxis(d.z, kForward);
  return qy * qx * qz;
}

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod of a tiny negative value can round up to exactly 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

Vector3 ToEuler(const Quaternion& q) {
  // R = Ry · Rx · Rz, so R[1][2] = −sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
  // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // GLM is column-major
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y = 0.0f;
  float z = 0.0f;
  if (std::abs(sx) < 0.9999995f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: z folds into y.
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

float Yaw(const Quaternion& rotation) { return ToEuler(rotation).y; }

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float len = glm::length(forward);
  if (len < 1e-12f) return Identity();
  const Vector3 f = forward / len;
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // forward parallel to up: any right that is perpendicular will do.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // From the relative rotation's parts: well conditioned near 0, where acos of a dot
  // product loses most of its digits in single precision.
  const Quaternion rel = glm::conjugate(a) * b;
  const float v = glm::length(Vector3(rel.x, rel.y, rel.z));
  return glm::degrees(2.0f * std::atan2(v, std::abs(rel.w)));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  Quaternion end = b;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    end = -b;
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) {
    return glm::normalize(a + t * (end - a));
  }
  const float theta = std::acos(cosTheta);
  const float s = std::sin(theta);
  return (std::sin((1.0f - t) * theta) / s) * a + (std::sin(t * theta) / s) * end;
}

}  // namespace engine::math
