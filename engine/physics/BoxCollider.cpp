/*
 * Keeps a box's edge lengths and hands them out, with the base class's centre, as a ColliderShape.
 * SetSize refuses a bad value and keeps the old one, while Awake repairs a bad value already in
 * the field.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/physics/detail/FieldReport.h"
#include "engine/scene/GameObject.h"

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
  // Zero edges pass. One bad component refuses the whole vector.
  if (!(std::isfinite(size.x) && std::isfinite(size.y) && std::isfinite(size.z) && size.x >= 0.0f &&
        size.y >= 0.0f && size.z >= 0.0f)) {
    detail::ReportRefused("BoxCollider", gameObject(), "SetSize", detail::Text(size),
                          "edge lengths are finite and not negative", detail::Text(_size));
    return;
  }
  _size = size;
  ShapeChanged();
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape shape;
  shape.kind = ColliderShape::Kind::Box;
  shape.center = _center;
  shape.size = _size;
  return shape;
}

void BoxCollider::Fields(FieldVisitor& visitor) {
  Collider::Fields(visitor);
  visitor("size", _size);
}

void BoxCollider::Awake() {
  Vector3 fixed = _size;
  // Each axis is mended alone: (-2, NaN, 3) becomes (2, 1, 3).
  for (int i = 0; i < 3; ++i) fixed[i] = std::isfinite(fixed[i]) ? std::abs(fixed[i]) : 1.0f;
  if (fixed != _size) {
    detail::ReportField("BoxCollider", gameObject(), "size", detail::Text(_size),
                        "edge lengths are finite and not negative", detail::Text(fixed));
    _size = fixed;
  }
}

}  // namespace engine
