#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

namespace detail {
struct BodySlot;
struct WorldState;
}  // namespace detail

// A body the physics world moves. Its shape is made of the solid colliders on its object
// and on its children (down to children that have a body of their own); each of them
// collides by its own object's layer. Triggers among those colliders follow the body.
//
// A dynamic body writes its pose to its transform after every step. A kinematic body follows
// its transform, with the velocity of each move, and pushes dynamic bodies out of its way; it
// sleeps while code leaves it where it is. Code that moves a dynamic body's transform,
// directly or through one of its parents, moves the body with it before the next step and
// keeps its own velocity: a body parented to a moving object travels with it, once, also
// when it rests on something that travels with the same object.
//
// Settings take effect at once when the body is in the world; while it is not (a template,
// an inactive object, a world scale of zero) they are kept and used when it enters. Values
// that are not finite, and a mass of zero or less, are refused with an error line naming
// the object; the old value stays. Velocities are world space, units per second (angular:
// radians per second).
class Rigidbody final : public Component {
  ENGINE_COMPONENT(Rigidbody)

 public:
  float Mass() const { return _mass; }  // kilograms
  void SetMass(float mass);
  // Fraction of the velocity lost per second, as a rate: velocity × e^(−drag × seconds).
  float Drag() const { return _drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return _angularDrag; }
  void SetAngularDrag(float angularDrag);
  bool UseGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool IsKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  RigidbodyConstraints Constraints() const { return static_cast<RigidbodyConstraints>(_constraints); }
  // Frozen axes lose their velocity at once.
  void SetConstraints(RigidbodyConstraints constraints);
  // The fastest the solver pushes this body out of an overlap, units per second. A body
  // takes its world's PhysicsSettings::defaultMaxDepenetrationVelocity when it first
  // enters the world, unless this was set before.
  float MaxDepenetrationVelocity() const;
  void SetMaxDepenetrationVelocity(float speed);

  Vector3 Velocity() const;
  // Frozen axes stay at zero. Has no effect on a kinematic body, whose velocity comes from
  // how its transform moves.
  void SetVelocity(const Vector3& velocity);
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(const Vector3& velocity);
  // Force and Acceleration act over the next step, Impulse and VelocityChange at once. No
  // effect on a kinematic body. Before the body is in the world, all four change the
  // velocity it starts with (forces as one step would).
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

  // The pose of the body's transform as the world has it: after a step, the transform's
  // own; before the next step, it does not see code that moved the transform meanwhile.
  Vector3 Position() const;
  Quaternion Rotation() const;

  bool IsSleeping() const;
  void WakeUp();

  // "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints" (the bits of
  // RigidbodyConstraints: 2, 4, 8 freeze position x, y, z; 16, 32, 64 rotation x, y, z).
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldState;

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  int32_t _constraints = 0;
  float _maxDepenetrationVelocity = -1.0f;  // negative: not set yet
  // The state while the body is not in the world; the world reads and writes them as the
  // body enters and leaves.
  Vector3 _velocity{0.0f};
  Vector3 _angularVelocity{0.0f};
  detail::BodySlot* _slot = nullptr;  // owned by the world; null while out of it
};

}  // namespace engine
