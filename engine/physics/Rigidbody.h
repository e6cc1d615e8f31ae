#pragma once

#include <cstdint>

#include <limits>

#include "engine/core/Math.h"
#include "engine/physics/CollisionDetection.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

namespace detail {
struct BodySlot;
class JointSolver;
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
  // The fastest it may spin, radians per second (no limit by default: kNoLimit, the
  // largest float, which content can write): a ragdoll's limbs keep their joints together
  // better with one.
  static constexpr float kNoLimit = std::numeric_limits<float>::max();
  float MaxAngularVelocity() const { return _maxAngularVelocity; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  CollisionDetection GetCollisionDetection() const { return _collisionDetection; }
  void SetCollisionDetection(CollisionDetection mode);
  // Bodies that share a group other than 0 pass through one another, and so do their
  // colliders and triggers: the limbs of one ragdoll, whose poses cross where its
  // animation lets them. 0, the default, is no group. Take groups from
  // PhysicsWorld::NewCollisionGroup so that two users never share one by chance.
  uint32_t CollisionGroup() const { return _collisionGroup; }
  void SetCollisionGroup(uint32_t group);

  // The centre of mass, local to the object (before its scale, as anchors are): the centre
  // of its colliders (weighed by their volume) unless set. World: where it is now.
  Vector3 CenterOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();
  Vector3 WorldCenterOfMass() const;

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
  // The same for a force at a world point, which also turns the body. Acceleration and
  // VelocityChange count the force as if the body's mass were 1 kg times its own.
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  // A torque (newton metres) in world axes; Acceleration and VelocityChange change the
  // angular velocity by it (radians per second squared, or per second) whatever the
  // body's inertia. Before the body is in the world only those two apply.
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  // Where the body is to be after the next step (world space). A kinematic body travels
  // there during the step, with the velocity of that move, pushing what is in its way, and
  // its transform takes the pose after the step; a dynamic body is put there before it
  // (a teleport, its velocity kept).
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  // The pose of the body's transform as the world has it: after a step, the transform's
  // own; before the next step, it does not see code that moved the transform meanwhile.
  Vector3 Position() const;
  Quaternion Rotation() const;

  bool IsSleeping() const;
  void WakeUp();
  // Stops a dynamic body and puts it to sleep now, rather than after Bullet's two seconds
  // of stillness: what a ragdoll that has come to rest wants, whose joints keep its limbs
  // trembling a little at their limits. It wakes as any sleeping body does, when something
  // touches, moves or pushes it. Sleep only takes when every body it touches or is joined
  // to sleeps too.
  void Sleep();

  // "mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints" (the bits of
  // RigidbodyConstraints: 2, 4, 8 freeze position x, y, z; 16, 32, 64 rotation x, y, z),
  // "maxAngularVelocity", "collisionDetection".
  void Fields(FieldVisitor& visitor) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct detail::WorldState;
  friend class detail::JointSolver;

  float _mass = 1.0f;
  float _drag = 0.0f;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  int32_t _constraints = 0;
  float _maxDepenetrationVelocity = -1.0f;  // negative: not set yet
  float _maxAngularVelocity = kNoLimit;
  CollisionDetection _collisionDetection = CollisionDetection::Discrete;
  uint32_t _collisionGroup = 0;  // code's, not content's: groups are handed out at run time
  bool _customCenterOfMass = false;
  Vector3 _centerOfMass{0.0f};
  // A pending MovePosition / MoveRotation, taken at the next sync.
  bool _movePosition = false;
  bool _moveRotation = false;
  Vector3 _moveTargetPosition{0.0f};
  Quaternion _moveTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The state while the body is not in the world; the world reads and writes them as the
  // body enters and leaves.
  Vector3 _velocity{0.0f};
  Vector3 _angularVelocity{0.0f};
  detail::BodySlot* _slot = nullptr;  // owned by the world; null while out of it
};

}  // namespace engine
