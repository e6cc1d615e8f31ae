#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class Rigidbody;
namespace detail {
struct ColliderSlot;
struct WorldState;
class WorldQueries;
}  // namespace detail

// Base of every shape that takes part in physics: BoxCollider, SphereCollider,
// CapsuleCollider and the capsule of a CharacterController.
//
// A collider is in the world while it is enabled, its object is active in the live scene
// (templates never are) and its world scale is above zero on every axis. It belongs to the
// nearest Rigidbody on its own object or above it; without one it is static (until code
// moves it: then it follows, as a kinematic body does). A trigger pushes nothing: it
// reports what enters it, also what a character move carries through it between steps.
//
// Contacts are reported after the physics step in which they begin, once per pair of
// colliders, and again after the pair has separated or after either collider has left the
// world (disabled, deactivated, destroyed) and come back. A contact needs a rigid body or a
// character controller on at least one side; two solid colliders without a dynamic body
// between them (kinematic or static on both sides) raise nothing, as in game engines.
// Every behaviour on the collider's object hears it (disabled ones too, so that a contact
// can enable one), and for a collider on a child of a body, every behaviour on the body's
// object as well: OnTriggerEnter when either side is a trigger (both sides hear it),
// OnCollisionEnter otherwise.
class Collider : public Component {
 public:
  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // Local to the object, before its scale.
  const Vector3& Center() const { return _center; }
  void SetCenter(const Vector3& center);

  // How its surface grips and bounces (a part of a body keeps its own).
  const PhysicsMaterial& Material() const { return _material; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider belongs to; null for a static collider and for a character
  // controller, which is its own thing.
  Rigidbody* AttachedRigidbody() const;

  // The order in which colliders first joined their scene's physics world, from 1 (0
  // until then), counted again from 1 after a reload. Contacts that begin in the same step
  // are reported in the order of their colliders' ids, so that runs repeat exactly.
  uint32_t Id() const { return _id; }

  // The geometry as authored, before the object's scale.
  virtual ColliderShape Shape() const = 0;

  // "isTrigger", "center", "material".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // A subclass calls this after changing its geometry; the world rebuilds the shape before
  // the next step.
  void ShapeChanged();

  Vector3 _center{0.0f};
  bool _isTrigger = false;
  PhysicsMaterial _material;

 private:
  friend struct detail::WorldState;
  friend class detail::WorldQueries;
  detail::ColliderSlot* _slot = nullptr;  // owned by the world; null while out of it
  uint32_t _id = 0;
};

}  // namespace engine
