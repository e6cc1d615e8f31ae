#include "engine/physics/detail/JointSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SixDofJoint.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"

namespace engine::detail {
namespace {

// The joint's frame in its object's frame: x along the axis, y along the secondary axis
// made square to it.
btMatrix3x3 FrameBasis(const Vector3& axis, const Vector3& secondary) {
  const Vector3 x = glm::normalize(axis);
  Vector3 y = secondary - x * glm::dot(x, secondary);
  if (glm::length(y) < 1e-4f) {
    // Along the axis: any square direction will do.
    y = std::abs(x.x) < 0.9f ? glm::cross(x, math::kRight) : glm::cross(x, math::kUp);
  }
  y = glm::normalize(y);
  const Vector3 z = glm::cross(x, y);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

btTransform ObjectFrame(const Transform& t) { return ToBt(t.Position(), t.Rotation()); }

// Bullet's hinge turns about its frame's z axis, the joint about its x axis: the hinge's
// frame is the joint's with (x, y, z) taken as (y, z, x).
const btTransform& HingeTurn() {
  static const btTransform turn(btMatrix3x3(0, 0, 1, 1, 0, 0, 0, 1, 0));
  return turn;
}

float Radians(float degrees) { return glm::radians(degrees); }

// Bullet's free axis: a lower limit above the upper one.
void Limits(JointMotion motion, float low, float high, float& lower, float& upper) {
  switch (motion) {
    case JointMotion::Locked: lower = upper = 0.0f; break;
    case JointMotion::Limited: lower = low; upper = high; break;
    case JointMotion::Free: lower = 1.0f; upper = -1.0f; break;
  }
}

// The rotation vector (axis × angle in radians) of a unit quaternion, the short way round.
btVector3 RotationVector(btQuaternion q) {
  if (q.w() < 0.0f) q = -q;
  const btVector3 axis(q.x(), q.y(), q.z());
  const float sine = axis.length();
  if (sine < 1e-9f) return axis * 2.0f;
  return axis / sine * (2.0f * std::atan2(sine, q.w()));
}

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t index) {
  if (index + 1 != list.size()) {
    std::swap(list[index], list.back());
    list[index]->index = index;
  }
  list.pop_back();
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Joints coming and going

void JointSolver::Add(Joint& joint) {
  auto slot = std::make_unique<JointSlot>();
  slot->joint = &joint;
  slot->index = _slots.size();
  joint._slot = slot.get();
  joint._broken = false;
  _slots.push_back(std::move(slot));
  _state.structureDirty = true;
}

void JointSolver::Remove(Joint& joint) {
  if (JointSlot* slot = joint._slot) Erase(*slot);
  joint._slot = nullptr;
  joint._force = joint._torque = Vector3(0.0f);
}

void JointSolver::Add(SpringJoint& spring) {
  auto slot = std::make_unique<JointSlot>();
  slot->spring = &spring;
  slot->index = _slots.size();
  _slots.push_back(std::move(slot));
  spring._inWorld = true;
}

void JointSolver::Remove(SpringJoint& spring) {
  for (auto& slot : _slots) {
    if (slot->spring == &spring) {
      spring._inWorld = false;
      Erase(*slot);
      return;
    }
  }
}

void JointSolver::Erase(JointSlot& slot) {
  Let(slot);
  SwapRemove(_slots, slot.index);
}

void JointSolver::BodyDropped(const BodySlot& body) {
  for (auto& slot : _slots) {
    if (slot->own == &body || slot->connected == &body) Let(*slot);
  }
}

void JointSolver::Clear() {
  for (auto& slot : _slots) {
    Let(*slot);
    if (slot->joint) slot->joint->_slot = nullptr;
    if (slot->spring) slot->spring->_inWorld = false;
  }
  _slots.clear();
  _broken.clear();
}

size_t JointSolver::ConstraintCount() const {
  return static_cast<size_t>(std::count_if(_slots.begin(), _slots.end(),
                                           [](const auto& slot) { return slot->constraint != nullptr; }));
}

// ---------------------------------------------------------------------------------------
// Constraints

void JointSolver::Build() {
  for (auto& slot : _slots) {
    Joint* joint = slot->joint;
    if (!joint || slot->constraint || joint->_broken) continue;
    Rigidbody* own = joint->gameObject().GetComponent<Rigidbody>();
    if (!own || !own->_slot || !own->_slot->body) continue;
    Rigidbody* other = joint->connectedBody.Get();
    if (slot->rested) {
      const bool same = slot->restedToWorld ? other == nullptr : (slot->restedWith && other == slot->restedWith.Get());
      if (!same) {
        // A body that was destroyed leaves the joint holding nothing; another body, or the
        // world, is a new rest.
        if (!slot->restedToWorld && !slot->restedWith && !other) continue;
        slot->rested = false;
      }
    }
    BodySlot* connected = nullptr;
    if (other) {
      if (!other->_slot || !other->_slot->body || other == own) continue;  // waits for it
      connected = other->_slot;
    }
    Take(*slot, *own->_slot, connected);
  }
}

void JointSolver::Take(JointSlot& slot, BodySlot& own, BodySlot* connected) {
  Joint& joint = *slot.joint;
  if (!slot.rested) {
    const Transform& t = own.rigidbody->transform();
    slot.restOwn = btTransform(FrameBasis(joint.axis, joint.secondaryAxis), ToBt(t.LossyScale() * joint.anchor));
    const btTransform world = ObjectFrame(t) * slot.restOwn;
    const btTransform other = connected ? ObjectFrame(connected->rigidbody->transform()) : btTransform::getIdentity();
    slot.restConnected = other.inverse() * world;
    if (joint.autoConfigureConnectedAnchor) {
      const Vector3 at = ToVec(world.getOrigin());
      joint.connectedAnchor = connected ? connected->rigidbody->transform().InverseTransformPoint(at) : at;
    } else {
      const Vector3 scale = connected ? connected->rigidbody->transform().LossyScale() : Vector3(1.0f);
      slot.restConnected.setOrigin(ToBt(scale * joint.connectedAnchor));
    }
    slot.rested = true;
    slot.restedToWorld = connected == nullptr;
    slot.restedWith = connected ? connected->rigidbody : nullptr;
  }
  // From the objects' frames to the bodies' centre-of-mass frames, which turn with the
  // objects and sit at their offsets.
  slot.frameOwn = slot.restOwn;
  slot.frameOwn.setOrigin(slot.restOwn.getOrigin() - ToBt(own.offset));
  slot.frameConnected = slot.restConnected;
  if (connected) slot.frameConnected.setOrigin(slot.restConnected.getOrigin() - ToBt(connected->offset));

  // The connected body is Bullet's body A, so that Bullet measures this body against it.
  btRigidBody& a = connected ? *connected->body : btTypedConstraint::getFixedBody();
  btRigidBody& b = *own.body;
  switch (joint._kind) {
    case Joint::Kind::Hinge:
      slot.constraint = std::make_unique<btHingeConstraint>(a, b, slot.frameConnected * HingeTurn(),
                                                            slot.frameOwn * HingeTurn(), false);
      break;
    case Joint::Kind::ConeTwist:
      slot.constraint = std::make_unique<btConeTwistConstraint>(a, b, slot.frameConnected, slot.frameOwn);
      break;
    case Joint::Kind::SixDof:
      slot.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, slot.frameConnected, slot.frameOwn);
      break;
  }
  slot.constraint->setJointFeedback(&slot.feedback);
  slot.constraint->enableFeedback(true);
  slot.own = &own;
  slot.connected = connected;
  Configure(slot);
  _state.world->addConstraint(slot.constraint.get(), !joint.enableCollision);
  Wake(b, true);
  if (connected) Wake(a, true);
}

void JointSolver::Let(JointSlot& slot) {
  if (!slot.constraint) return;
  _state.world->removeConstraint(slot.constraint.get());
  slot.constraint.reset();
  // What the joint held may fall now.
  if (slot.own && slot.own->body) Wake(*slot.own->body, true);
  if (slot.connected && slot.connected->body) Wake(*slot.connected->body, true);
  slot.own = nullptr;
  slot.connected = nullptr;
}

void JointSolver::Configure(JointSlot& slot) {
  const Joint& joint = *slot.joint;
  switch (joint._kind) {
    case Joint::Kind::Hinge: {
      const auto& hinge = static_cast<const HingeJoint&>(joint);
      auto& constraint = static_cast<btHingeConstraint&>(*slot.constraint);
      // Bullet's hinge angle turns the other way from the joint's.
      if (hinge.useLimits) constraint.setLimit(-Radians(hinge.maxAngle), -Radians(hinge.minAngle));
      else constraint.setLimit(1.0f, -1.0f);
      break;
    }
    case Joint::Kind::ConeTwist: {
      const auto& cone = static_cast<const ConeTwistJoint&>(joint);
      auto& constraint = static_cast<btConeTwistConstraint&>(*slot.constraint);
      // Bullet's first swing span turns about the frame's z axis (toward y), the second
      // about its y axis (toward z).
      constraint.setLimit(Radians(cone.swingLimit1), Radians(cone.swingLimit2), Radians(cone.twistLimit));
      break;
    }
    case Joint::Kind::SixDof: {
      const auto& six = static_cast<const SixDofJoint&>(joint);
      auto& constraint = static_cast<btGeneric6DofSpring2Constraint&>(*slot.constraint);
      btVector3 lower;
      btVector3 upper;
      const JointMotion linear[3] = {six.xMotion, six.yMotion, six.zMotion};
      for (int i = 0; i < 3; ++i) Limits(linear[i], -six.linearLimit, six.linearLimit, lower[i], upper[i]);
      constraint.setLinearLowerLimit(lower);
      constraint.setLinearUpperLimit(upper);
      // Bullet's angles turn the other way from the joint's (the connected body's frame
      // seen from this body's).
      Limits(six.angularXMotion, -Radians(six.highAngularXLimit), -Radians(six.lowAngularXLimit), lower[0], upper[0]);
      Limits(six.angularYMotion, -Radians(six.angularYLimit), Radians(six.angularYLimit), lower[1], upper[1]);
      Limits(six.angularZMotion, -Radians(six.angularZLimit), Radians(six.angularZLimit), lower[2], upper[2]);
      constraint.setAngularLowerLimit(lower);
      constraint.setAngularUpperLimit(upper);
      break;
    }
  }
}

Quaternion JointSolver::RotationOf(const JointSlot& slot) {
  if (!slot.constraint) return math::Identity();
  const btQuaternion own = slot.own->body->getWorldTransform().getRotation() * slot.frameOwn.getRotation();
  btQuaternion connected = slot.frameConnected.getRotation();
  if (slot.connected) connected = slot.connected->body->getWorldTransform().getRotation() * connected;
  return glm::normalize(ToQuat(connected.inverse() * own));
}

// ---------------------------------------------------------------------------------------
// Each step

void JointSolver::Prepare() {
  for (auto& slot : _slots) {
    if (slot->spring) ApplySpring(*slot->spring);
    else if (slot->constraint) Configure(*slot);
  }
}

void JointSolver::Drive(float h) {
  for (auto& slot : _slots) {
    if (!slot->constraint) continue;
    const JointMotor& motor = slot->joint->motor;
    if (!motor.enabled || !(motor.strength > 0.0f) || !Finite(motor.targetRotation)) continue;
    btRigidBody& own = *slot->own->body;
    btRigidBody* connected = slot->connected ? slot->connected->body.get() : nullptr;
    // The turn that takes this body's frame to the target, in world axes, done within this
    // substep: the velocity it asks for, less the velocity there is.
    const btQuaternion ownFrame = own.getWorldTransform().getRotation() * slot->frameOwn.getRotation();
    btQuaternion connectedFrame = slot->frameConnected.getRotation();
    if (connected) connectedFrame = connected->getWorldTransform().getRotation() * connectedFrame;
    const btQuaternion target = connectedFrame * ToBt(glm::normalize(motor.targetRotation));
    const btVector3 turn = RotationVector(target * ownFrame.inverse());
    btVector3 relative = own.getAngularVelocity();
    if (connected) relative -= connected->getAngularVelocity();
    const btVector3 change = turn / h - relative;
    if (change.length2() < 1e-12f) continue;
    // The angular impulse that makes that change between the two bodies: their summed
    // inverse inertias, inverted (a long thin limb turns far more easily about its length,
    // so an impulse along the change alone would mostly spin it about that).
    const auto give = [](const btRigidBody* body) {
      if (!body || body->isStaticOrKinematicObject()) return btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
      const btVector3& f = body->getAngularFactor();
      return body->getInvInertiaTensorWorld() * btMatrix3x3(f.x(), 0, 0, 0, f.y(), 0, 0, 0, f.z());
    };
    const btMatrix3x3 give3 = give(&own) + give(connected);
    if (std::abs(give3.determinant()) < 1e-12f) continue;  // nothing free to turn
    btVector3 impulse = give3.inverse() * change;
    const float most = motor.strength * h;
    if (impulse.length() > most) impulse *= most / impulse.length();
    Wake(own);
    own.applyTorqueImpulse(impulse);
    if (connected) {
      Wake(*connected);
      connected->applyTorqueImpulse(-impulse);
    }
  }
}

void JointSolver::AfterStep(float) {
  for (auto& slot : _slots) {
    Joint* joint = slot->joint;
    if (!joint) continue;
    if (!slot->constraint) {
      joint->_force = joint->_torque = Vector3(0.0f);
      continue;
    }
    // This body is Bullet's body B. Bullet's torque is about its centre of mass; the force at
    // the anchor makes part of it, which is the force's to count, not the torque's.
    const btRigidBody& own = *slot->own->body;
    const btVector3 arm = (own.getWorldTransform() * slot->frameOwn.getOrigin()) - own.getCenterOfMassPosition();
    const btVector3& force = slot->feedback.m_appliedForceBodyB;
    joint->_force = ToVec(force);
    joint->_torque = ToVec(slot->feedback.m_appliedTorqueBodyB - arm.cross(force));
    if (glm::length(joint->_force) > joint->breakForce || glm::length(joint->_torque) > joint->breakTorque) {
      Let(*slot);
      joint->_broken = true;
      _broken.emplace_back(joint);
    }
  }
}

void JointSolver::DispatchBreaks() {
  if (_broken.empty()) return;
  std::vector<Ref<Joint>> broken;
  broken.swap(_broken);
  for (const Ref<Joint>& ref : broken) {
    if (Joint* joint = ref.Get()) joint->broken.Invoke(*joint);
  }
}

// ---------------------------------------------------------------------------------------
// Springs

void JointSolver::ApplySpring(SpringJoint& joint) {
  Rigidbody* own = joint.gameObject().GetComponent<Rigidbody>();
  if (!own || !own->_slot || !own->_slot->body) return;
  Rigidbody* other = joint.connectedBody.Get();
  btRigidBody* otherBody = nullptr;
  if (other) {
    if (!other->_slot || !other->_slot->body) return;
    otherBody = other->_slot->body.get();
  }
  if (!joint._configured) {
    joint._configured = true;
    if (joint.autoConfigureConnectedAnchor) {
      const Vector3 at = joint.AnchorPosition();
      joint.connectedAnchor = other ? other->transform().InverseTransformPoint(at) : at;
    }
  }
  const Vector3 a = joint.AnchorPosition();
  const Vector3 b = joint.ConnectedAnchorPosition();
  const Vector3 d = b - a;
  const float distance = glm::length(d);
  if (distance < 1e-6f) return;
  const Vector3 direction = d / distance;
  float excess = 0.0f;
  if (distance > joint.maxDistance) excess = distance - joint.maxDistance;
  else if (distance < joint.minDistance) excess = distance - joint.minDistance;
  if (excess == 0.0f) return;
  btRigidBody& ownBody = *own->_slot->body;
  const btVector3 va = VelocityAt(ownBody, ToBt(a));
  const btVector3 vb = otherBody ? VelocityAt(*otherBody, ToBt(b)) : btVector3(0, 0, 0);
  const float stretching = glm::dot(ToVec(vb - va), direction);
  const Vector3 pull = direction * (joint.spring * excess + joint.damper * stretching);
  if (!Finite(pull)) return;  // the joint's own checks report the values behind it
  const btVector3 force = ToBt(pull);
  Wake(ownBody);
  ownBody.applyForce(force, ToBt(a) - ownBody.getCenterOfMassPosition());
  if (otherBody) {
    Wake(*otherBody);
    otherBody->applyForce(-force, ToBt(b) - otherBody->getCenterOfMassPosition());
  }
}

}  // namespace engine::detail
