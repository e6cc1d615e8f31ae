/*
 * Checks a character's settings and motion requests, and leaves the sweep itself to WorldQueries.
 * Move filters out motions that must not reach the world, then passes the controller and the
 * motion on. Height and radius are part of the collision shape, so their setters call
 * ShapeChanged; the other settings are not in Shape() and are simply stored. Awake applies the
 * same limits to values already in the fields.
 */
#include "engine/physics/CharacterController.h"

#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/FieldReport.h"
#include "engine/physics/detail/WorldQueries.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr std::string_view kType = "CharacterController";

// Uses the strict form of the test so that NaN, infinity and negatives are refused while 0 passes.
// The caller stores the value only on true.
bool AcceptSize(const GameObject& object, std::string_view call, float value, float kept) {
  if (std::isfinite(value) && value >= 0.0f) return true;
  detail::ReportRefused(kType, object, call, detail::Text(value), "it takes a finite size of 0 or more",
                        detail::Text(kept));
  return false;
}

}  // namespace

CollisionFlags CharacterController::Move(const Vector3& motion) {
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) {
    detail::ReportRefused(kType, gameObject(), "Move", detail::Text(motion), "it takes finite numbers",
                          "the position " + detail::Text(transform().Position()));
    // Cleared so that Velocity() does not go on reporting an earlier move after a refused one.
    _velocity = Vector3(0.0f);
    return CollisionFlags::None;
  }
  // The comparison is strict: a motion exactly as long as the minimum goes through, and with a
  // minimum of 0 even a zero motion does. At 0.001, the motion (0.0006, 0, 0.0006) is about
  // 0.00085 long and is dropped; it is not saved up for the next call.
  if (!IsActiveAndEnabled() || glm::length(motion) < _minMoveDistance) {
    _velocity = Vector3(0.0f);
    return CollisionFlags::None;
  }
  // The query object lives for this one call over the scene's physics state. It is a friend of
  // this class, so it can reach the private settings and results.
  return detail::WorldQueries(PhysicsWorld::Of(scene()).State()).Move(*this, motion);
}

void CharacterController::SetHeight(float height) {
  if (!AcceptSize(gameObject(), "SetHeight", height, _height)) return;
  _height = height;
  ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
  if (!AcceptSize(gameObject(), "SetRadius", radius, _radius)) return;
  _radius = radius;
  ShapeChanged();
}

void CharacterController::SetStepOffset(float stepOffset) {
  if (AcceptSize(gameObject(), "SetStepOffset", stepOffset, _stepOffset)) _stepOffset = stepOffset;
}

void CharacterController::SetSkinWidth(float skinWidth) {
  if (AcceptSize(gameObject(), "SetSkinWidth", skinWidth, _skinWidth)) _skinWidth = skinWidth;
}

void CharacterController::SetSlopeLimit(float degrees) {
  // Both ends are allowed, and NaN fails the test and falls through to the report.
  if (std::isfinite(degrees) && degrees >= 0.0f && degrees <= 90.0f) {
    _slopeLimit = degrees;
    return;
  }
  detail::ReportRefused(kType, gameObject(), "SetSlopeLimit", detail::Text(degrees),
                        "it is an angle from 0 to 90 degrees", detail::Text(_slopeLimit));
}

void CharacterController::SetMinMoveDistance(float distance) {
  if (AcceptSize(gameObject(), "SetMinMoveDistance", distance, _minMoveDistance)) _minMoveDistance = distance;
}

ColliderShape CharacterController::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.center = _center;
  shape.radius = _radius;
  shape.height = _height;
  // Fixed to the y axis; unlike a CapsuleCollider, this type has no direction setting.
  shape.direction = 1;
  return shape;
}

// Does not call Collider::Fields, so isTrigger and material are not offered for this type, and
// center has to be visited here.
void CharacterController::Fields(FieldVisitor& visitor) {
  visitor("center", _center);
  visitor("height", _height);
  visitor("radius", _radius);
  visitor("stepOffset", _stepOffset);
  visitor("skinWidth", _skinWidth);
  visitor("slopeLimit", _slopeLimit);
  visitor("minMoveDistance", _minMoveDistance);
}

void CharacterController::Awake() {
  const GameObject& object = gameObject();
  _radius = detail::CheckedAtLeast(kType, object, "radius", _radius, 0.0f, 0.5f);
  _height = detail::CheckedAtLeast(kType, object, "height", _height, 0.0f, 2.0f);
  _stepOffset = detail::CheckedAtLeast(kType, object, "stepOffset", _stepOffset, 0.0f, 0.3f);
  _skinWidth = detail::CheckedAtLeast(kType, object, "skinWidth", _skinWidth, 0.0f, 0.08f);
  _slopeLimit = detail::CheckedAtLeast(kType, object, "slopeLimit", _slopeLimit, 0.0f, 45.0f);
  // The call above is given only a lower bound, so the upper one is tested here: 120 becomes 90,
  // not the default 45.
  if (_slopeLimit > 90.0f) {
    detail::ReportField(kType, object, "slopeLimit", detail::Text(_slopeLimit),
                        "it is an angle from 0 to 90 degrees", "90");
    _slopeLimit = 90.0f;
  }
  _minMoveDistance =
      detail::CheckedAtLeast(kType, object, "minMoveDistance", _minMoveDistance, 0.0f, 0.001f);
}

}  // namespace engine
