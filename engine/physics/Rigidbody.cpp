#include "engine/physics/Rigidbody.h"

#include <cassert>
#include <cmath>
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

btRigidBody* BodyOf(detail::BodySlot* slot) { return slot ? slot->body.get() : nullptr; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  // Bullet takes a body between kinematic and dynamic by building it again; the pairs it
  // touches are kept by collider, so no contact begins again for the switch alone.
  if (_slot) PhysicsWorld::Of(scene()).State().BodyRebuild(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  _constraints = static_cast<int32_t>(constraints) & kAllConstraints;
  _velocity = Filter(_velocity, Constraints());
  _angularVelocity = FilterAngular(_angularVelocity, Constraints());
  if (_slot) PhysicsWorld::Of(scene()).State().BodySettings(*this);
}

float Rigidbody::MaxDepenetrationVelocity() const {
  if (_maxDepenetrationVelocity >= 0.0f) return _maxDepenetrationVelocity;
  const auto* world = scene().GetSystem<PhysicsWorld>();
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

Vector3 Rigidbody::Velocity() const {
  if (const btRigidBody* body = BodyOf(_slot)) return detail::ToVec(body->getLinearVelocity());
  return _velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (_isKinematic || !detail::AcceptFinite(kType, gameObject(), "SetVelocity", velocity, Velocity())) return;
  if (btRigidBody* body = BodyOf(_slot)) {
    body->setLinearVelocity(detail::ToBt(Filter(velocity, Constraints())));
    body->activate();
  } else {
    _velocity = Filter(velocity, Constraints());
  }
}

Vector3 Rigidbody::AngularVelocity() const {
  if (const btRigidBody* body = BodyOf(_slot)) return detail::ToVec(body->getAngularVelocity());
  return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  if (_isKinematic ||
      !detail::AcceptFinite(kType, gameObject(), "SetAngularVelocity", velocity, AngularVelocity())) {
    return;
  }
  if (btRigidBody* body = BodyOf(_slot)) {
    body->setAngularVelocity(detail::ToBt(FilterAngular(velocity, Constraints())));
    body->activate();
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
    const float step = Time::kFixedDeltaTime;
    switch (mode) {
      case ForceMode::Force: _velocity += force / _mass * step; break;
      case ForceMode::Acceleration: _velocity += force * step; break;
      case ForceMode::Impulse: _velocity += force / _mass; break;
      case ForceMode::VelocityChange: _velocity += force; break;
    }
    _velocity = Filter(_velocity, Constraints());
    return;
  }
  const btVector3 f = detail::ToBt(force);
  switch (mode) {
    case ForceMode::Force: body->applyCentralForce(f); break;
    case ForceMode::Acceleration: body->applyCentralForce(f * _mass); break;
    case ForceMode::Impulse: body->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange:
      body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
      break;
  }
  body->activate();
}

Vector3 Rigidbody::Position() const {
  if (const btRigidBody* body = BodyOf(_slot)) {
    const btTransform& pose = body->getWorldTransform();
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
  return body && !body->isActive();
}

void Rigidbody::WakeUp() {
  if (btRigidBody* body = BodyOf(_slot)) body->activate(true);
}

void Rigidbody::Fields(FieldVisitor& visitor) {
  visitor("mass", _mass);
  visitor("drag", _drag);
  visitor("angularDrag", _angularDrag);
  visitor("useGravity", _useGravity);
  visitor("isKinematic", _isKinematic);
  visitor("constraints", _constraints);
}

void Rigidbody::Awake() {
  const GameObject& object = gameObject();
  if (!std::isfinite(_mass) || _mass <= 0.0f) {
    detail::ReportField(kType, object, "mass", detail::Text(_mass),
                        "a mass is a positive number of kilograms", "1");
    _mass = 1.0f;
  }
  _drag = detail::CheckedAtLeast(kType, object, "drag", _drag, 0.0f, 0.0f);
  _angularDrag = detail::CheckedAtLeast(kType, object, "angularDrag", _angularDrag, 0.0f, 0.05f);
  if ((_constraints & ~kAllConstraints) != 0) {
    detail::ReportField(kType, object, "constraints", std::to_string(_constraints),
                        "it adds up 2, 4, 8 (freeze position x, y, z) and 16, 32, 64 "
                        "(freeze rotation x, y, z)",
                        std::to_string(_constraints & kAllConstraints));
    _constraints &= kAllConstraints;
  }
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(scene()).State().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (auto* world = scene().GetSystem<PhysicsWorld>()) world->State().RemoveBody(*this);
}

}  // namespace engine
