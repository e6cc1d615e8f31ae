/*
 * Holds what the collider types share: the trigger flag, centre, material and membership in the
 * scene's physics world. Enabling adds the collider to the world's state and disabling removes it.
 * In between, setters that alter the shape or trigger flag report through ShapeChanged.
 */
#include "engine/physics/Collider.h"

#include <cassert>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/FieldReport.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

void Collider::SetTrigger(bool trigger) {
  assert((!trigger || !dynamic_cast<CharacterController*>(this)) &&
         "a character controller cannot be a trigger; put a trigger collider beside it");
  // Setting the same value again sends no change to the world.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const Vector3& center) {
  if (!detail::AcceptFinite(TypeName(), gameObject(), "SetCenter", center, _center)) return;
  _center = center;
  ShapeChanged();
}

// Searches this object first, then each ancestor, so the nearest usable body wins. A disabled or
// dead body is passed over and the climb goes on: with a disabled body on the parent and an
// enabled one on the grandparent, the grandparent's is returned.
Rigidbody* Collider::AttachedRigidbody() const {
  if (dynamic_cast<const CharacterController*>(this)) return nullptr;
  for (const Transform* t = &transform(); t; t = t->Parent()) {
    for (const auto& component : t->gameObject().Components()) {
      auto* rigidbody = dynamic_cast<Rigidbody*>(component.get());
      if (rigidbody && rigidbody->IsAlive() && rigidbody->IsActiveAndEnabled()) return rigidbody;
    }
  }
  return nullptr;
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  // Friction has no upper limit but must be finite; a bounciness of exactly 1 passes.
  const bool usable = std::isfinite(material.friction) && material.friction >= 0.0f &&
                      std::isfinite(material.bounciness) && material.bounciness >= 0.0f &&
                      material.bounciness <= 1.0f;
  if (!usable) {
    detail::ReportRefused(TypeName(), gameObject(), "SetMaterial",
                          "friction " + detail::Text(material.friction) + ", bounciness " +
                              detail::Text(material.bounciness),
                          "friction is 0 or more and bounciness from 0 to 1", "the material it has");
    return;
  }
  _material = material;  // read at every contact: nothing to rebuild
}

void Collider::Fields(FieldVisitor& visitor) {
  visitor("isTrigger", _isTrigger);
  visitor("center", _center);
  visitor("material", _material);
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).State().AddCollider(*this); }

void Collider::OnDisable() {
  // A scene that has no PhysicsWorld is accepted here, as there is then nothing to be removed
  // from.
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->State().RemoveCollider(*this);
}

void Collider::ShapeChanged() {
  // Without a slot no notice is sent; the new value still sits in its field.
  if (_slot) PhysicsWorld::Of(scene()).State().ColliderChanged(*this);
}

}  // namespace engine
