#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Math.h"

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 ToVec(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion ToQuat(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

inline bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Whether two scales are the same for building shapes (equal within float rounding).
inline bool SameScale(const Vector3& a, const Vector3& b) {
  const Vector3 d = glm::abs(a - b);
  return d.x <= 1e-6f * std::max(1.0f, std::abs(a.x)) && d.y <= 1e-6f * std::max(1.0f, std::abs(a.y)) &&
         d.z <= 1e-6f * std::max(1.0f, std::abs(a.z));
}

// The velocity of the object's material at a world point; zero for what is not a body.
inline btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(&object);
  if (!body) return btVector3(0, 0, 0);
  return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

}  // namespace engine::detail
