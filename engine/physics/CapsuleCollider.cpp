/*
 * Describes a capsule by radius, height and axis, and builds a ColliderShape from them on request.
 * The setters refuse a bad value, keep the old one and announce only accepted changes through
 * ShapeChanged. Awake instead puts a usable value in place of a bad one, since the fields can also
 * be reached through Fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/physics/detail/FieldReport.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// On false the refusal is already reported with the value kept, so the caller only has to return
// before it stores anything.
bool AcceptSize(const GameObject& object, std::string_view call, float value, float kept) {
  if (std::isfinite(value) && value >= 0.0f) return true;
  detail::ReportRefused("CapsuleCollider", object, call, detail::Text(value),
                        "it takes a finite size of 0 or more", detail::Text(kept));
  return false;
}

}  // namespace

void CapsuleCollider::SetRadius(float radius) {
  if (!AcceptSize(gameObject(), "SetRadius", radius, _radius)) return;
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  // Height is not compared with the radius: 0.6 is accepted beside a radius of 0.5 and reaches
  // Shape() unaltered.
  if (!AcceptSize(gameObject(), "SetHeight", height, _height)) return;
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    detail::ReportRefused("CapsuleCollider", gameObject(), "SetDirection", std::to_string(direction),
                          "it is 0 (x), 1 (y) or 2 (z)", std::to_string(_direction));
    return;
  }
  _direction = direction;
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Capsule;
  shape.center = _center;
  shape.radius = _radius;
  shape.height = _height;
  shape.direction = _direction;
  return shape;
}

void CapsuleCollider::Fields(FieldVisitor& visitor) {
  Collider::Fields(visitor);
  visitor("radius", _radius);
  visitor("height", _height);
  visitor("direction", _direction);
}

void CapsuleCollider::Awake() {
  _radius = detail::CheckedAtLeast("CapsuleCollider", gameObject(), "radius", _radius, 0.0f, 0.5f);
  _height = detail::CheckedAtLeast("CapsuleCollider", gameObject(), "height", _height, 0.0f, 2.0f);
  if (_direction < 0 || _direction > 2) {
    detail::ReportField("CapsuleCollider", gameObject(), "direction", std::to_string(_direction),
                        "it is 0 (x), 1 (y) or 2 (z)", "1");
    // Both -1 and 3 end up as 1, the field's initial value, because an axis index has no nearest
    // valid neighbour worth keeping.
    _direction = 1;
  }
}

}  // namespace engine
