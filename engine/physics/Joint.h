#pragma once

#include <limits>

#include "engine/core/Math.h"
#include "engine/physics/JointMotor.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class Rigidbody;
namespace detail {
class JointSolver;
struct JointSlot;
}  // namespace detail

// Base of the joints that hold this object's rigid body to `connectedBody` (or to a fixed
// point in the world when there is none): HingeJoint, ConeTwistJoint, SixDofJoint. It
// needs a Rigidbody on its own object; without one, or while a body is out of the world,
// it holds nothing. When its connected body is destroyed it lets go; given another body
// (or none) it takes a new rest.
//
// The joint's frame has its origin at `anchor` and its x axis along `axis`, its y axis
// along `secondaryAxis` made square to it (both local to this object, before its scale).
// When the joint first holds its bodies (it is enabled and both bodies are in the world),
// their placement then is its rest: limits and the motor's target are rotations of this
// body's frame relative to the connected body's, from there. Fields are read every step;
// the anchors and axes only when the joint takes its rest, so change them by disabling
// and enabling it again.
//
// Joined bodies do not collide with each other unless `enableCollision`. A joint whose
// force or torque on this body goes past `breakForce` or `breakTorque` in a step breaks:
// it lets its bodies go, `IsBroken()` turns true, and `broken` is raised after the step
// (with the contacts). Disabling and enabling a broken joint joins the bodies again, in a
// new rest.
class Joint : public Component {
 public:
  // No force breaks it: the largest float, which content can write.
  static constexpr float kUnbreakable = std::numeric_limits<float>::max();

  Ref<Rigidbody> connectedBody;
  Vector3 anchor{0.0f};
  Vector3 axis{1.0f, 0.0f, 0.0f};
  Vector3 secondaryAxis{0.0f, 1.0f, 0.0f};
  // When set, connectedAnchor is worked out as the joint takes its rest so that both
  // anchors are at the same point; otherwise it is local to the connected body's object
  // (or a world point without one).
  bool autoConfigureConnectedAnchor = true;
  Vector3 connectedAnchor{0.0f};
  bool enableCollision = false;
  float breakForce = kUnbreakable;   // newtons
  float breakTorque = kUnbreakable;  // newton metres
  JointMotor motor;

  // Holding its bodies now.
  bool IsActive() const;
  bool IsBroken() const { return _broken; }
  // The force (newtons, at the anchor) and torque (newton metres) the joint put on this
  // body in the last step, world space; zero while it holds nothing.
  const Vector3& CurrentForce() const { return _force; }
  const Vector3& CurrentTorque() const { return _torque; }
  // This body's joint frame relative to the connected body's, from the rest (the identity at
  // rest); the identity while it holds nothing.
  Quaternion CurrentRotation() const;

  Event<Joint&> broken;

  // "connectedBody", "anchor", "axis", "secondaryAxis", "autoConfigureConnectedAnchor",
  // "connectedAnchor", "enableCollision", "breakForce", "breakTorque", "motor".
  void Fields(FieldVisitor& visitor) override;

 protected:
  enum class Kind { Hinge, ConeTwist, SixDof };
  explicit Joint(Kind kind) : _kind(kind) {}

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The name for reports ("HingeJoint").
  virtual std::string_view Name() const = 0;

 private:
  friend class detail::JointSolver;
  Kind _kind;
  detail::JointSlot* _slot = nullptr;  // owned by the world; null while out of it
  bool _broken = false;
  Vector3 _force{0.0f};
  Vector3 _torque{0.0f};
};

}  // namespace engine
