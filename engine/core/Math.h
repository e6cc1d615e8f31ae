#pragma once

// The engine's space conventions, in one place: y up, z forward, x right; angles in
// degrees; a positive turn about +y takes +z toward +x (clockwise seen from above).
// Euler angles apply z first, then x, then y (q = qy · qx · qz), and read back in
// [0, 360). GLM's rotation matrices have exactly these signs, so GLM does the arithmetic.

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {

inline constexpr Vector3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 kRight{1.0f, 0.0f, 0.0f};

inline Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }

// Rotation of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Euler angles (degrees, order z, x, y) to a rotation and back; the result of ToEuler has
// every component in [0, 360).
Quaternion FromEuler(const Vector3& degrees);
Vector3 ToEuler(const Quaternion& rotation);

// An angle in degrees brought into [0, 360).
float Wrap360(float degrees);

// Yaw in [0, 360) of a rotation: the y of its Euler angles.
float Yaw(const Quaternion& rotation);

// The rotation whose forward (+z) is `forward` and whose up is as close to `up` as the
// forward allows. A zero forward gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kUp);

// The angle in degrees between two rotations (0 to 180).
float Angle(const Quaternion& a, const Quaternion& b);

// Unclamped spherical interpolation along the shortest arc.
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

}  // namespace math
}  // namespace engine
