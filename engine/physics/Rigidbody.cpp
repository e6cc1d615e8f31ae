/*
 * Each Rigidbody lives in two states: in the world, where its slot may hold a Bullet body, and out
 * of it, where only its own fields speak. Setters check their value, keep it, and then, if there
 * is a slot, tell the world state to apply settings, rebuild the body or filter its pairs again.
 * Velocities, forces and poses go to the Bullet body when there is one, and otherwise to the
 * stored velocities or the transform. Awake repairs what content loaded, and OnEnable and
 * OnDisable join and leave the world.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/FieldReport.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr int32_t kAllConstraints = static_cast<int32_t>(RigidbodyConstraints::FreezeAll);

// Zeroes the parts of a velocity along frozen axes: with only FreezePositionY set, (1, 2, 3)
// becomes (1, 0, 3).
Vector3 Filter(const Vector3& v, RigidbodyConstraints c) {
  return Vector3(Has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : v.x,
                 Has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : v.y,
                 Has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : v.z);
}

Vector3 FilterAngular(const Vector3& v, RigidbodyConstraints c) {
  return Vector3(Has(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : v.x,
                 Has(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : v.y,
                 Has(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : v.z);
}

// Null both without a slot and for a slot that holds no Bullet body, so callers need one test for
// the two cases.
btRigidBody* BodyOf(detail::BodySlot* slot) { return slot ? slot->body.get() : nullptr; }
using detail::Finite;

}  // namespace


namespace {

constexpr std::string_view kType = "Rigidbody";

// A finite value at or above `minimum`; otherwise the call is reported as refused.
bool AcceptAtLeast(const GameObject& object, std::string_view call, float value, float minimum,
                   float kept, std::string_view rule) {
  if (std::isfinite(value) && value >= minimum) return true;
  detail::ReportRefused(kType, object, call, detail::Text(value), rule, detail::Text(kept));
  return false;
}

}  // namespace

void Rigidbody::SetMass(float mass) {
  // Zero is refused as well, unlike for drag, because AddForce divides by the mass. A refused call
  // leaves the old mass in place.
  if (!std::isfinite(mass) || mass <= 0.0f) {
    detail::ReportRefused(kType, gameObject(), "SetMass", detail::Text(mass),
                          "a mass is a positive number of kilograms", detail::Text(_mass));
    return;
  }
  _mass = mass;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

void Rigidbody::SetDrag(float drag) {
  if (!AcceptAtLeast(gameObject(), "SetDrag", drag, 0.0f, _drag, "drag is a rate of 0 or more")) return;
  _drag = drag;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
  if (!AcceptAtLeast(gameObject(), "SetAngularDrag", angularDrag, 0.0f, _angularDrag,
                     "drag is a rate of 0 or more")) {
    return;
  }
  _angularDrag = angularDrag;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

void Rigidbody::SetCollisionGroup(uint32_t group) {
  // Setting the same group again must not mark the filter dirty, since that makes every pair be
  // filtered anew.
  if (_collisionGroup == group) return;
  _collisionGroup = group;
  // Every pair is filtered again at the next sync (what rested on a pair that now passes
  // through wakes).
  if (_slot) PhysicsWorld::Of(scene()).State().filterDirty = true;
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  // Bullet takes a body between kinematic and dynamic by building it again; the pairs it
  // touches are kept by collider, so no contact begins again for the switch alone.
  if (_slot) PhysicsWorld::Of(scene()).State().BodyRebuild(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  // Bits outside FreezeAll are dropped here without a report; Awake does report them when they
  // come from content.
  _constraints = static_cast<int32_t>(constraints) & kAllConstraints;
  // The stored velocities are filtered at once, so speed kept from before does not survive along
  // an axis that is now frozen.
  _velocity = Filter(_velocity, Constraints());
  _angularVelocity = FilterAngular(_angularVelocity, Constraints());
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

float Rigidbody::MaxDepenetrationVelocity() const {
  // A negative value means the body has no speed of its own and follows the world's default. Zero
  // is a real setting, which is why the setter accepts it.
  if (_maxDepenetrationVelocity >= 0.0f) return _maxDepenetrationVelocity;
  const auto* world = scene().GetSystem<PhysicsWorld>();
  // Before the scene has a world, the answer is the default of a fresh PhysicsSettings, 10 units
  // per second. Asking does not create a world.
  return world ? world->Settings().defaultMaxDepenetrationVelocity
               : PhysicsSettings{}.defaultMaxDepenetrationVelocity;
}

void Rigidbody::SetMaxDepenetrationVelocity(float speed) {
  if (!AcceptAtLeast(gameObject(), "SetMaxDepenetrationVelocity", speed, 0.0f, MaxDepenetrationVelocity(),
                     "a speed is 0 or more units per second")) {
    return;
  }
  _maxDepenetrationVelocity = speed;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  // Tests for NaN rather than for finite, because infinity is a valid request here and is brought
  // down to kNoLimit below.
  if (std::isnan(radiansPerSecond) || radiansPerSecond < 0.0f) {
    detail::ReportRefused(kType, gameObject(), "SetMaxAngularVelocity", detail::Text(radiansPerSecond),
                          "a spin is 0 or more radians per second", detail::Text(_maxAngularVelocity));
    return;
  }
  _maxAngularVelocity = std::min(radiansPerSecond, kNoLimit);  // infinity is no limit too
}

void Rigidbody::SetCollisionDetection(CollisionDetection mode) {
  _collisionDetection = mode;
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

// A centre set by code wins; next comes the one the built body has; with neither, it is the
// object's origin.
Vector3 Rigidbody::CenterOfMass() const {
  if (_customCenterOfMass) return _centerOfMass;
  if (!_slot || !_slot->body) return Vector3(0.0f);
  const Vector3 scale = _slot->scale;
  // The slot's offset already includes the object's scale, so dividing gives local units: an
  // offset of (0, 2, 0) at scale (2, 2, 2) is (0, 1, 0).
  return _slot->offset / scale;  // a body in the world has no zero scale
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  if (!detail::AcceptFinite(kType, gameObject(), "SetCenterOfMass", local, CenterOfMass())) return;
  _customCenterOfMass = true;
  _centerOfMass = local;
  // Bullet places a body by its centre of mass, so moving the centre shifts the shapes around it
  // and takes a rebuild, not just new settings.
  if (_slot) PhysicsWorld::Of(scene()).State().BodyRebuild(*this);
}

void Rigidbody::ResetCenterOfMass() {
  // The old _centerOfMass may stay, since CenterOfMass reads it only while this flag is set.
  _customCenterOfMass = false;
  if (_slot) PhysicsWorld::Of(scene()).State().BodyRebuild(*this);
}

Vector3 Rigidbody::WorldCenterOfMass() const {
  // Bullet's own position for a body is its centre of mass, already in world space; without a body
  // the local centre goes through the transform.
  if (const btRigidBody* body = BodyOf(_slot)) return detail::ToVec(body->getCenterOfMassPosition());
  return transform().TransformPoint(CenterOfMass());
}

Vector3 Rigidbody::Velocity() const {
  // A riding body is at rest on what carries it.
  if (const btRigidBody* body = BodyOf(_slot)) {
    return detail::Riding(*body) ? Vector3(0.0f) : detail::ToVec(body->getLinearVelocity());
  }
  return _velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  // A kinematic body ignores the call silently: that test comes first, so even a value that is not
  // finite raises no report.
  if (_isKinematic || !detail::AcceptFinite(kType, gameObject(), "SetVelocity", velocity, Velocity())) return;
  if (btRigidBody* body = BodyOf(_slot)) {
    // Bullet does not move a sleeping body, and setting a velocity does not wake it, so without
    // this the new speed would have no effect while it sleeps.
    detail::Wake(*body);
    body->setLinearVelocity(detail::ToBt(Filter(velocity, Constraints())));
  } else {
    _velocity = Filter(velocity, Constraints());
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  if (const btRigidBody* body = BodyOf(_slot)) {
    return detail::Riding(*body) ? Vector3(0.0f) : detail::ToVec(body->getAngularVelocity());
  }
  return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  // As in SetVelocity, the kinematic test comes before the check of the value, so nothing is
  // reported for such a body.
  if (_isKinematic ||
      !detail::AcceptFinite(kType, gameObject(), "SetAngularVelocity", velocity, AngularVelocity())) {
    return;
  }
  if (btRigidBody* body = BodyOf(_slot)) {
    detail::Wake(*body);
    body->setAngularVelocity(detail::ToBt(FilterAngular(velocity, Constraints())));
  } else {
    _angularVelocity = FilterAngular(velocity, Constraints());
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (_isKinematic) return;
  if (!Finite(force)) {
    detail::ReportRefused(kType, gameObject(), "AddForce", detail::Text(force), "it takes finite numbers",
                          "the velocity at " + detail::Text(Velocity()));
    return;
  }
  btRigidBody* body = BodyOf(_slot);
  if (!body) {
    // With no Bullet body to gather forces, each push becomes a change of the stored velocity at
    // once. With a step of 0.02 s, a Force of 10 on a mass of 2 adds 10 / 2 * 0.02 = 0.1, while an
    // Impulse of 10 adds 5.
    const float step = Time::kFixedDeltaTime;
    switch (mode) {
      case ForceMode::Force: _velocity += force / _mass * step; break;
      case ForceMode::Acceleration: _velocity += force * step; break;
      case ForceMode::Impulse: _velocity += force / _mass; break;
      case ForceMode::VelocityChange: _velocity += force; break;
    }
    // Filtered after the sum, so a push along a frozen axis leaves no speed there.
    _velocity = Filter(_velocity, Constraints());
    return;
  }
  detail::Wake(*body);
  const btVector3 f = detail::ToBt(force);
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying first cancels it: an acceleration of 3 on
    // a mass of 2 is applied as a force of 6.
    case ForceMode::Acceleration: body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      // Bullet's force and impulse calls apply the linear factor themselves, but setLinearVelocity
      // does not, so it is multiplied in here to keep frozen axes still.
      body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
      break;
  }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  if (_isKinematic) return;
  if (!Finite(force) || !Finite(position)) {
    detail::ReportRefused(kType, gameObject(), "AddForceAtPosition", detail::Text(force) + ", " + detail::Text(position),
                          "it takes finite numbers", "the velocity at " + detail::Text(Velocity()));
    return;
  }
  btRigidBody* body = BodyOf(_slot);
  if (!body) {
    AddForce(force, mode);  // out of the world it has no turn to take
    return;
  }
  detail::Wake(*body);
  // Bullet wants the point relative to the centre of mass, in world axes: a push at (3, 0, 0) on a
  // body centred at (1, 0, 0) has the arm (2, 0, 0).
  const btVector3 arm = detail::ToBt(position) - body->getCenterOfMassPosition();
  const btVector3 f = detail::ToBt(force);
  switch (mode) {
    case ForceMode::Force: body->applyForce(f, arm); break;
    case ForceMode::Acceleration: body->applyForce(f * _mass, arm); break;
    case ForceMode::Impulse: body->applyImpulse(f, arm); break;
    // Scaling by the mass makes the centre's speed change by the given vector whatever the body
    // weighs; the spin that comes with it still depends on the arm and the inertia.
    case ForceMode::VelocityChange: body->applyImpulse(f * _mass, arm); break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (_isKinematic) return;
  if (!Finite(torque)) {
    detail::ReportRefused(kType, gameObject(), "AddTorque", detail::Text(torque), "it takes finite numbers",
                          "the angular velocity at " + detail::Text(AngularVelocity()));
    return;
  }
  btRigidBody* body = BodyOf(_slot);
  if (!body) {
    // Force and Impulse need the inertia, which only a Bullet body has, so out of the world just
    // the two modes that ignore mass change the spin.
    if (mode == ForceMode::Acceleration) _angularVelocity += torque * Time::kFixedDeltaTime;
    if (mode == ForceMode::VelocityChange) _angularVelocity += torque;
    _angularVelocity = FilterAngular(_angularVelocity, Constraints());
    return;
  }
  detail::Wake(*body);
  const btVector3 t = detail::ToBt(torque);
  switch (mode) {
    case ForceMode::Force: body->applyTorque(t); break;
    case ForceMode::Acceleration: {
      // The torque that gives this acceleration: the inertia in world axes times it.
      const btMatrix3x3& basis = body->getWorldTransform().getBasis();
      // Read from the right: the transpose turns the vector into the body's axes, the local
      // inertia scales it per axis, and the basis turns it back. For an unturned body with inertia
      // (2, 1, 1), an acceleration of (3, 0, 0) needs a torque of (6, 0, 0).
      body->applyTorque(basis * (body->getLocalInertia() * (basis.transpose() * t)));
      break;
    }
    case ForceMode::Impulse: body->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // setAngularVelocity leaves out the angular factor, so it is applied by hand, as with the
      // linear one in AddForce.
      body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
      break;
  }
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!detail::AcceptFinite(kType, gameObject(), "MovePosition", position, Position())) return;
  if (!_slot) {
    transform().SetPosition(position);  // nothing else would take it there
    return;
  }
  // Only the target is noted here; the body does not move within this call, and a second call
  // before the target is used replaces the first. The test above is on the slot, not the Bullet
  // body, so a body still waiting to be built keeps its target too.
  _movePosition = true;
  _moveTargetPosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  const float size = glm::length(rotation);
  // A quaternion this short has no usable direction, and dividing by its length would give huge or
  // NaN parts. NaN and infinite parts show up in the length as well.
  if (!std::isfinite(size) || size < 1e-6f) {
    detail::ReportRefused(kType, gameObject(), "MoveRotation", detail::Text(Vector3(rotation.x, rotation.y, rotation.z)),
                          "it takes a finite rotation", "the rotation it has");
    return;
  }
  if (!_slot) {
    transform().SetRotation(glm::normalize(rotation));
    return;
  }
  _moveRotation = true;
  // Any other length is accepted and made unit: w = 2 with x, y and z at 0 is stored as the
  // identity.
  _moveTargetRotation = rotation / size;
}

Vector3 Rigidbody::Position() const {
  if (const btRigidBody* body = BodyOf(_slot)) {
    const btTransform& pose = body->getWorldTransform();
    // Bullet's origin is the centre of mass, so the turned offset is taken off to get the object's
    // origin. With the centre at (0, 3, 0) and an offset of (0, 1, 0), an unturned body is at (0,
    // 2, 0), and one turned 180 degrees about x is at (0, 4, 0).
    return detail::ToVec(pose.getOrigin()) - detail::ToQuat(pose.getRotation()) * _slot->offset;
  }
  return transform().Position();
}

Quaternion Rigidbody::Rotation() const {
  if (const btRigidBody* body = BodyOf(_slot)) {
    return detail::ToQuat(body->getWorldTransform().getRotation());
  }
  return transform().Rotation();
}

bool Rigidbody::IsSleeping() const {
  const btRigidBody* body = BodyOf(_slot);
  // Without a Bullet body the answer is false: out of the world nothing counts as asleep.
  return body && !body->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = BodyOf(_slot)) detail::Wake(*body, true);
}

void Rigidbody::Sleep() {
  btRigidBody* body = BodyOf(_slot);
  if (!body || body->isStaticOrKinematicObject()) return;
  // Both velocities are cleared first, so the body does not resume its old motion when something
  // wakes it.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  // Not forced: a body that may never sleep keeps its state.
  body->setActivationState(ISLAND_SLEEPING);
}

// Mass and the two drags carry no range here; Awake is where bad values for them are reported and
// replaced.
void Rigidbody::Fields(FieldVisitor& visitor) {
  visitor("mass", _mass);
  visitor("drag", _drag);
  visitor("angularDrag", _angularDrag);
  visitor("useGravity", _useGravity);
  visitor("isKinematic", _isKinematic);
  visitor("constraints", _constraints);
  visitor("maxAngularVelocity", _maxAngularVelocity, Min{0});
  visitor("collisionDetection", _collisionDetection);
}

void Rigidbody::Awake() {
  const GameObject& object = gameObject();
  // Unlike SetMass there is no earlier good value to keep, so a bad mass from content is reported
  // and becomes 1.
  if (!std::isfinite(_mass) || _mass <= 0.0f) {
    detail::ReportField(kType, object, "mass", detail::Text(_mass),
                        "a mass is a positive number of kilograms", "1");
    _mass = 1.0f;
  }
  _drag = detail::CheckedAtLeast(kType, object, "drag", _drag, 0.0f, 0.0f);
  _angularDrag = detail::CheckedAtLeast(kType, object, "angularDrag", _angularDrag, 0.0f, 0.05f);
  if (std::isnan(_maxAngularVelocity) || _maxAngularVelocity < 0.0f) {
    detail::ReportField(kType, object, "maxAngularVelocity", detail::Text(_maxAngularVelocity),
                        "a spin is 0 or more radians per second", "no limit");
    _maxAngularVelocity = kNoLimit;
  }
  // Infinity passes the test above and is brought to kNoLimit without a report, as
  // SetMaxAngularVelocity does.
  _maxAngularVelocity = std::min(_maxAngularVelocity, kNoLimit);
  // The report is made before masking so that it can show both numbers: 3 is reported and kept as
  // 2, as bit 1 belongs to no axis.
  if ((_constraints & ~kAllConstraints) != 0) {
    detail::ReportField(kType, object, "constraints", std::to_string(_constraints),
                        "it adds up 2, 4, 8 (freeze position x, y, z) and 16, 32, 64 "
                        "(freeze rotation x, y, z)",
                        std::to_string(_constraints & kAllConstraints));
    _constraints &= kAllConstraints;
  }
}

// Of adds the world if the scene has none yet, so the first body enabled can bring it into being.
void Rigidbody::OnEnable() { PhysicsWorld::Of(scene()).State().AddBody(*this); }

void Rigidbody::OnDisable() {
  // Looks the world up without adding one: if it is already gone there is nothing to leave, and a
  // disable must not create a new world.
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->State().RemoveBody(*this);
}

}  // namespace engine
