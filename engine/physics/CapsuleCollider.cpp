#include "engine/physics/CapsuleCollider.h"

#include <cassert>

#include "engine/physics/detail/FieldReport.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  assert(direction >= 0 && direction <= 2 && "a capsule lies along x (0), y (1) or z (2)");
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
    _direction = 1;
  }
}

}  // namespace engine
