/*
 * Holds a sphere's radius, checks it on entry and on waking, and combines it with the base class's
 * centre into the shape description.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/physics/detail/FieldReport.h"
#include "engine/scene/GameObject.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  // The finiteness test is needed because NaN < 0 is false, so the range test alone would let NaN
  // into the shape.
  if (!std::isfinite(radius) || radius < 0.0f) {
    detail::ReportRefused("SphereCollider", gameObject(), "SetRadius", detail::Text(radius),
                          "it takes a finite size of 0 or more", detail::Text(_radius));
    return;
  }
  _radius = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Sphere;
  shape.center = _center;
  shape.radius = _radius;
  return shape;
}

void SphereCollider::Fields(FieldVisitor& visitor) {
  Collider::Fields(visitor);
  visitor("radius", _radius);
}

void SphereCollider::Awake() {
  // The visitor gets _radius itself and so goes round SetRadius's test.
  _radius = detail::CheckedAtLeast("SphereCollider", gameObject(), "radius", _radius, 0.0f, 0.5f);
}

}  // namespace engine
