#include "engine/ragdoll/Puppet.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ragdoll/PuppetWorld.h"
#include "engine/scene/ContentEvents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// A body tilted this far from upright (sine of the tilt, here 30 degrees) lies in a
// direction that getting up turns the root to.
constexpr float kLyingTilt = 0.5f;
// Seconds beyond regainTime a puppet coming into its pose (getting up, or taking its bodies
// back) is given before a knock counts again.
constexpr float kMostReachTime = 2.0f;

// A joint's frame in its object's frame: x along the axis, y along the secondary axis made
// square to it; the basis the physics builds joints in.
Quaternion JointFrame(const Vector3& axis, const Vector3& secondary) {
  if (!(glm::length(axis) > 1e-6f)) return math::Identity();
  const Vector3 x = glm::normalize(axis);
  Vector3 y = secondary - x * glm::dot(x, secondary);
  if (glm::length(y) < 1e-4f) y = std::abs(x.x) < 0.9f ? glm::cross(x, math::kRight) : glm::cross(x, math::kUp);
  y = glm::normalize(y);
  return glm::normalize(glm::quat_cast(glm::mat3(x, y, glm::cross(x, y))));
}

// The colliders of a muscle's body: on its bone's object and on the children below it,
// down to the objects that carry a body of their own.
void CollectColliders(const Transform& t, bool first, std::vector<Ref<Collider>>& out) {
  if (!first && t.gameObject().GetComponent<Rigidbody>()) return;
  std::vector<Collider*> found;
  t.gameObject().GetComponents(found);
  for (Collider* collider : found) out.emplace_back(collider);
  for (const Transform* child : t.Children()) CollectColliders(*child, false, out);
}

std::string BoneName(const Transform* bone) {
  return bone ? "\"" + bone->gameObject().Name() + "\"" : "none";
}

}  // namespace

void Puppet::Fields(FieldVisitor& visitor) {
  visitor("animator", animator);
  visitor("rig", rig);
  visitor("muscles", muscles, Required{});
  visitor("getUpRoot", getUpRoot);
  visitor("state", _state);
  visitor("mode", _mode);
  visitor("muscleStrength", muscleStrength, Min{0});
  visitor("pinStrength", pinStrength, Min{0});
  visitor("pinFrequency", pinFrequency, Range{0.1, 20});
  visitor("knockOutDistance", knockOutDistance, Range{0.01, 100});
  visitor("fallenStrength", fallenStrength, Range{0, 1});
  visitor("regainTime", regainTime, Range{0, 10});
  visitor("activeDistance", activeDistance, Min{0});
  visitor("restSpeed", restSpeed, Min{0});
  visitor("restSpin", restSpin, Min{0});
  visitor("restDistance", restDistance, Min{0});
  visitor("restTime", restTime, Range{0, 60});
  visitor("onLostBalance", onLostBalance);
  visitor("onRegainedBalance", onRegainedBalance);
  visitor("onDied", onDied);
}

std::span<const Operation> Puppet::Operations() const {
  static constexpr Operation kOperations[] = {
      Operation::Of<&Puppet::Die>("Die"),
      Operation::Of<&Puppet::Revive>("Revive"),
      Operation::Of<&Puppet::Freeze>("Freeze"),
      Operation::Of<&Puppet::LoseBalance>("LoseBalance"),
      Operation::Of<&Puppet::RegainBalance>("RegainBalance"),
      Operation::Of<&Puppet::SetModeActive>("SetModeActive"),
      Operation::Of<&Puppet::SetModeKinematic>("SetModeKinematic"),
      Operation::Of<&Puppet::SetModeDisabled>("SetModeDisabled")};
  return kOperations;
}

void Puppet::Raise(Event<>& event, const std::vector<EventHandler>& handlers) {
  const Ref<Puppet> self(this);
  event.Invoke();
  if (self) ContentEvents::Raise(handlers);
}

Event<>* Puppet::FindEvent(std::string_view name) {
  if (name == "lostBalance") return &lostBalance;
  if (name == "regainedBalance") return &regainedBalance;
  if (name == "died") return &died;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Waking: the muscles' bodies, colliders and joints

void Puppet::Bind() {
  _animator = animator ? animator.Get() : gameObject().GetComponentInChildren<Animator>(true);
  Rig* found = rig.Get();
  if (!found && _animator) found = _animator->BoundRig();
  if (!found) found = gameObject().GetComponentInChildren<Rig>(true);
  _rig = found;
  _totalMass = 0.0f;
  if (!found) return;
  found->RestPose();  // taken now, while the bones stand as the template has them
  // Its limbs pass through one another, as the animation's poses may cross them; other
  // puppets' bodies they meet.
  const uint32_t group = PhysicsWorld::Of(scene()).NewCollisionGroup();
  for (size_t i = 0; i < muscles.size(); ++i) {
    Muscle& m = muscles[i];
    m.rigidbody = nullptr;
    m.joint = nullptr;
    m.parent = -1;
    m.rigBone = -1;
    m.colliders.clear();
    Transform* bone = m.bone.Get();
    if (!bone) continue;
    for (int b = 0; b < found->BoneCount(); ++b) {
      if (found->Bone(b) == bone) m.rigBone = b;
    }
    m.rigidbody = bone->gameObject().GetComponent<Rigidbody>();
    for (size_t j = 0; j < i; ++j) {
      if (muscles[j].bone.Get() == bone->Parent()) m.parent = static_cast<int>(j);
    }
    CollectColliders(*bone, true, m.colliders);
    if (Rigidbody* body = m.rigidbody.Get()) {
      body->SetCollisionGroup(group);
      _totalMass += body->Mass();
    }
  }
  _bound = true;
}

void Puppet::MakeJoints() {
  for (Muscle& m : muscles) {
    Rigidbody* body = m.rigidbody.Get();
    if (!body) continue;
    GameObject& object = body->gameObject();
    std::vector<Joint*> joints;
    object.GetComponents(joints);
    Rigidbody* parentBody = m.parent >= 0 ? muscles[static_cast<size_t>(m.parent)].rigidbody.Get() : nullptr;
    if (m.parent < 0) continue;  // the root hangs on nothing: the pins hold it
    Joint* joint = nullptr;
    for (Joint* candidate : joints) {
      if (candidate->connectedBody == parentBody) {
        joint = candidate;
        break;
      }
    }
    if (!joint) {
      const RigBone* limits = m.rigBone >= 0 ? &_rig->bones[static_cast<size_t>(m.rigBone)] : nullptr;
      if (limits && limits->joint == RigJoint::Hinge) {
        auto& hinge = object.AddComponent<HingeJoint>();
        hinge.axis = limits->axis;
        hinge.useLimits = true;
        hinge.minAngle = limits->low;
        hinge.maxAngle = limits->high;
        joint = &hinge;
      } else {
        // A bone the rig gives no joint is held stiff (the content check reports it).
        auto& cone = object.AddComponent<ConeTwistJoint>();
        const bool limited = limits && limits->joint == RigJoint::ConeTwist;
        if (limits) cone.axis = limits->axis;
        // The twist turns as far either way: the larger end of the rig's range.
        cone.swingLimit1 = cone.swingLimit2 = limited ? limits->swing : 0.0f;
        cone.twistLimit = limited ? std::max(std::abs(limits->low), std::abs(limits->high)) : 0.0f;
        joint = &cone;
      }
      joint->connectedBody = parentBody;
    }
    joint->motor.enabled = false;
    // Held back until the puppet takes the joints' rest at the rig's rest pose.
    joint->SetEnabled(false);
    m.joint = joint;
  }
}

void Puppet::Awake() {
  if (_state == PuppetState::Dead) _mode = PuppetMode::Active;
  _balanced = _state == PuppetState::Alive;
  Bind();
  if (!_rig) {
    Log::Error("Puppet on \"" + gameObject().Name() + "\": no Rig to make physical; set \"rig\"");
    return;
  }
  MakeJoints();
  ContentEvents::Check(*this, "onLostBalance", onLostBalance);
  ContentEvents::Check(*this, "onRegainedBalance", onRegainedBalance);
  ContentEvents::Check(*this, "onDied", onDied);
  // Out of the world until the joints have their rest.
  _bodies = Bodies::Kinematic;
  SetBodies(Bodies::Out);
}

void Puppet::OnEnable() {
  if (!_bound) return;
  PuppetWorld::Of(scene()).Add(*this);
}

void Puppet::OnDisable() {
  if (auto* world = scene().GetSystem<PuppetWorld>()) world->Remove(*this);
  // Given back to the animation; the joints lose their rest with the object anyway, so
  // they wait for the next one.
  SetBodies(Bodies::Out);
  for (Muscle& m : muscles) {
    if (Joint* joint = m.joint.Get()) joint->SetEnabled(false);
  }
  _restTaken = false;
  if (Animator* a = _animator.Get()) a->SetWritesBones(true);
}

void Puppet::Start() {
  if (!_restTaken && _bound) PuppetWorld::Of(scene()).TakeRests();
}

// ---------------------------------------------------------------------------------------
// The joints' rest, taken by PuppetWorld for every new puppet in one sync

void Puppet::PoseRestForJoints() {
  const std::vector<BonePose>& rest = _rig->RestPose();
  _savedPose.assign(muscles.size(), BonePose{});
  for (size_t i = 0; i < muscles.size(); ++i) {
    Transform* bone = muscles[i].bone.Get();
    const int b = muscles[i].rigBone;
    if (!bone || b < 0 || static_cast<size_t>(b) >= rest.size()) continue;
    _savedPose[i] = {bone->LocalPosition(), bone->LocalRotation()};
    bone->SetLocalPosition(rest[static_cast<size_t>(b)].position);
    bone->SetLocalRotation(rest[static_cast<size_t>(b)].rotation);
  }
  const Bodies wanted = WantedBodies();
  SetBodies(wanted == Bodies::Out ? Bodies::Kinematic : wanted);
  for (Muscle& m : muscles) {
    if (Joint* joint = m.joint.Get()) joint->SetEnabled(true);
  }
}

void Puppet::RestoreAfterRest() {
  for (size_t i = 0; i < muscles.size() && i < _savedPose.size(); ++i) {
    Transform* bone = muscles[i].bone.Get();
    if (!bone || muscles[i].rigBone < 0) continue;
    bone->SetLocalPosition(_savedPose[i].position);
    bone->SetLocalRotation(_savedPose[i].rotation);
  }
  _savedPose.clear();
  _restTaken = true;
  ApplyBodies();
  RebuildBodiesAtBones();
}

// ---------------------------------------------------------------------------------------
// State and mode

void Puppet::SetState(PuppetState state) {
  if (state == _state) {
    // Made dead again after its bodies were put out (a limp casualty lifted in its
    // animated pose): a dead puppet needs its bodies.
    if (state == PuppetState::Dead && _mode == PuppetMode::Disabled) SetMode(PuppetMode::Active);
    return;
  }
  const PuppetState was = _state;
  _state = state;
  _regainPending = false;
  _rampTime = -1.0f;
  switch (state) {
    case PuppetState::Dead:
      _balanced = false;
      _mode = PuppetMode::Active;
      break;
    case PuppetState::Frozen:
      _balanced = false;
      for (Muscle& m : muscles) {
        if (Rigidbody* body = m.rigidbody.Get()) {
          body->SetVelocity(Vector3(0.0f));
          body->SetAngularVelocity(Vector3(0.0f));
        }
      }
      break;
    case PuppetState::Alive:
      // Up again from where the body is, as after a fall.
      _balanced = true;
      _regainPending = true;
      _regainFrame = scene().time().frameCount;
      break;
  }
  _culled = false;
  ApplyBodies();
  if (state == PuppetState::Dead) {
    Raise(died, onDied);
  } else if (state == PuppetState::Alive && was != PuppetState::Alive) {
    Raise(regainedBalance, onRegainedBalance);
  }
}

void Puppet::SetMode(PuppetMode mode) {
  if (mode == _mode) return;
  _mode = mode;
  ApplyBodies();
}

void Puppet::LoseBalance() {
  if (!IsBalanced()) return;
  _balanced = false;
  _regainPending = false;
  _rampTime = -1.0f;
  _culled = false;
  ApplyBodies();
  Raise(lostBalance, onLostBalance);
}

void Puppet::RegainBalance() {
  if (_state != PuppetState::Alive || (_balanced && !_regainPending && _rampTime < 0.0f)) return;
  _balanced = true;
  _regainPending = true;
  _regainFrame = scene().time().frameCount;
  Raise(regainedBalance, onRegainedBalance);
}

Puppet::Bodies Puppet::WantedBodies() const {
  if (_culled) return Bodies::Out;
  if (_state == PuppetState::Frozen) return _mode == PuppetMode::Disabled ? Bodies::Out : Bodies::Kinematic;
  switch (_mode) {
    case PuppetMode::Active: return Bodies::Dynamic;
    case PuppetMode::Kinematic: return Bodies::Kinematic;
    case PuppetMode::Disabled: return Bodies::Out;
  }
  return Bodies::Out;
}

void Puppet::ApplyBodies() {
  if (!_bound || !_restTaken || !IsActiveAndEnabled()) return;
  SetBodies(WantedBodies());
  if (Animator* a = _animator.Get()) {
    a->SetWritesBones(_bodies != Bodies::Dynamic && _state != PuppetState::Frozen);
  }
  if (_bodies != Bodies::Dynamic || _state != PuppetState::Alive) SetMotors(false, 0.0f);
  if (_bodies != Bodies::Dynamic || !IsBalanced()) _lastTargets.clear();
}

void Puppet::SetBodies(Bodies bodies) {
  if (bodies == _bodies) return;
  const bool entering = _bodies == Bodies::Out;
  for (Muscle& m : muscles) {
    Rigidbody* body = m.rigidbody.Get();
    if (!body) continue;
    if (bodies == Bodies::Out) {
      body->SetEnabled(false);
      for (const Ref<Collider>& c : m.colliders) {
        if (Collider* collider = c.Get()) collider->SetEnabled(false);
      }
      continue;
    }
    if (entering) {
      // It comes in at the pose the animation left, still: what it had when it left the
      // world would be stale.
      body->SetVelocity(Vector3(0.0f));
      body->SetAngularVelocity(Vector3(0.0f));
    }
    body->SetKinematic(bodies == Bodies::Kinematic);
    for (const Ref<Collider>& c : m.colliders) {
      if (Collider* collider = c.Get()) collider->SetEnabled(true);
    }
    body->SetEnabled(true);
  }
  // A puppet that takes its bodies back eases into the pose before a knock can count: the
  // animation may have gone on far from where the bodies come in (or rest, at its start).
  if (bodies == Bodies::Dynamic) Reach();
  _bodies = bodies;
}

// ---------------------------------------------------------------------------------------
// Each physics step

void Puppet::FixedUpdate() {
  if (!_bound) return;
  if (!_restTaken) PuppetWorld::Of(scene()).TakeRests();
  if (!_restTaken) return;
  UpdateCulling();
  ApplyBodies();
  const float dt = scene().time().deltaTime;
  UpdateRest(dt);
  Drive(dt);
}

void Puppet::UpdateRest(float dt) {
  if (_bodies != Bodies::Dynamic || IsBalanced()) {
    _stillTime = 0.0f;
    _restAnchors.clear();
    return;
  }
  bool still = true;
  for (const Muscle& m : muscles) {
    const Rigidbody* body = m.rigidbody.Get();
    if (!body || body->IsSleeping()) continue;
    if (glm::length(body->Velocity()) > restSpeed || glm::length(body->AngularVelocity()) > restSpin) {
      still = false;
      break;
    }
  }
  if (!still && restDistance > 0.0f) {
    // Trembling in place counts as still: every body within restDistance of its anchor.
    const Transform& frame = transform();
    bool near = _restAnchors.size() == muscles.size();
    for (size_t i = 0; near && i < muscles.size(); ++i) {
      const Rigidbody* body = muscles[i].rigidbody.Get();
      if (body && glm::length(frame.InverseTransformPoint(body->Position()) - _restAnchors[i]) > restDistance) {
        near = false;
      }
    }
    if (!near) {
      _restAnchors.resize(muscles.size());
      for (size_t i = 0; i < muscles.size(); ++i) {
        const Rigidbody* body = muscles[i].rigidbody.Get();
        _restAnchors[i] = body ? frame.InverseTransformPoint(body->Position()) : Vector3(0.0f);
      }
    }
    still = still || near;
  }
  _stillTime = still ? _stillTime + dt : 0.0f;
  if (!IsResting()) return;
  // Bullet would wait two seconds of stillness the joints' trembling at their limits never
  // gives it. What is touched by something awake is woken again by the step.
  for (const Muscle& m : muscles) {
    if (Rigidbody* body = m.rigidbody.Get(); body && !body->IsSleeping()) body->Sleep();
  }
}

void Puppet::UpdateCulling() {
  const Transform* focus = PuppetWorld::Of(scene()).Focus();
  const bool settled = _state == PuppetState::Alive && _balanced && !_regainPending && _rampTime < 0.0f;
  const Transform* root = muscles.empty() ? nullptr : muscles.front().bone.Get();
  if (!focus || !root || !settled || activeDistance <= 0.0f || _mode == PuppetMode::Disabled) {
    _culled = false;
    return;
  }
  Vector3 apart = root->Position() - focus->Position();
  apart.y = 0.0f;
  const float distance = glm::length(apart);
  if (_culled) {
    if (distance < 0.9f * activeDistance) _culled = false;
  } else if (distance > activeDistance) {
    _culled = true;
  }
}

void Puppet::ComputeTargets() const {
  const Rig* r = _rig.Get();
  if (!r) return;
  const std::vector<BonePose>& rest = r->RestPose();
  const Animator* a = _animator.Get();
  const LocalPose* pose = a ? &a->Pose() : nullptr;
  const bool posed = pose && pose->Size() == r->BoneCount();
  _targets.resize(static_cast<size_t>(r->BoneCount()));
  for (int b = 0; b < r->BoneCount(); ++b) {
    const Transform* bone = r->Bone(b);
    if (!bone) continue;
    const BonePose& local = posed ? pose->bones[static_cast<size_t>(b)] : rest[static_cast<size_t>(b)];
    Target& target = _targets[static_cast<size_t>(b)];
    const int parent = r->Parent(b);
    const Transform* up = bone->Parent();
    if (parent >= 0 && up == r->Bone(parent)) {
      const Target& base = _targets[static_cast<size_t>(parent)];
      target.position = base.position + base.rotation * (base.scale * local.position);
      target.rotation = base.rotation * local.rotation;
      target.scale = base.scale * bone->LocalScale();
    } else if (up) {
      target.position = up->TransformPoint(local.position);
      target.rotation = up->Rotation() * local.rotation;
      target.scale = up->LossyScale() * bone->LocalScale();
    } else {
      target.position = local.position;
      target.rotation = local.rotation;
      target.scale = bone->LocalScale();
    }
  }
}

void Puppet::ComputePoses() const {
  _poses.resize(muscles.size());
  for (size_t i = 0; i < muscles.size(); ++i) {
    const Muscle& m = muscles[i];
    const Transform* bone = m.bone.Get();
    const Rigidbody* body = m.rigidbody.Get();
    Pose& pose = _poses[i];
    if (!bone || !body || m.rigBone < 0) continue;
    // Down the muscles from the first, parents first: one read of each transform.
    if (m.parent >= 0 && bone->Parent() == muscles[static_cast<size_t>(m.parent)].bone.Get()) {
      const Pose& up = _poses[static_cast<size_t>(m.parent)];
      pose.position = up.position + up.rotation * (up.scale * bone->LocalPosition());
      pose.rotation = up.rotation * bone->LocalRotation();
      pose.scale = up.scale * bone->LocalScale();
    } else {
      pose.position = bone->Position();
      pose.rotation = bone->Rotation();
      pose.scale = bone->LossyScale();
    }
    const Vector3 offset = pose.scale * body->CenterOfMass();
    const Target& target = _targets[static_cast<size_t>(m.rigBone)];
    pose.centre = pose.position + pose.rotation * offset;
    pose.targetCentre = target.position + target.rotation * offset;
  }
}

float Puppet::RampWeight() const {
  if (!_balanced || _regainPending) return fallenStrength;
  if (_rampTime < 0.0f) return 1.0f;
  const float t = regainTime > 0.0f ? std::min(1.0f, _rampTime / regainTime) : 1.0f;
  return fallenStrength + (1.0f - fallenStrength) * t;
}

void Puppet::SetMotors(bool enabled, float weight) {
  for (const Muscle& m : muscles) {
    Joint* joint = m.joint.Get();
    if (!joint) continue;
    joint->motor.enabled = enabled;
    joint->motor.strength = enabled ? muscleStrength * m.strength * weight : 0.0f;
  }
}

void Puppet::Drive(float dt) {
  if (_bodies != Bodies::Dynamic || _state != PuppetState::Alive || muscles.empty()) return;
  ComputeTargets();
  if (_regainPending && scene().time().frameCount > _regainFrame) {
    // The pose is the one chosen for getting up (the animator has stepped since).
    _regainPending = false;
    AlignRootToBody();
    ComputeTargets();
    _rampTime = 0.0f;
    Reach();
  }
  const bool standing = _balanced && !_regainPending;
  const float weight = standing ? RampWeight() : fallenStrength;
  if (standing) ComputePoses();
  for (const Muscle& m : muscles) {
    Joint* joint = m.joint.Get();
    const Transform* bone = m.bone.Get();
    if (!joint || !bone || !joint->IsActive() || m.rigBone < 0 || m.parent < 0) continue;
    joint->motor.enabled = true;
    joint->motor.strength = muscleStrength * m.strength * weight;
    if (!standing) {
      // Down, the muscles only hold what they have: a joint that resists being turned,
      // so that the body settles instead of straining toward a pose it cannot take.
      joint->motor.targetRotation = joint->CurrentRotation();
      continue;
    }
    // The rotation of this muscle's joint frame relative to its parent's, from the joint's
    // rest, that the pose asks for: F⁻¹ · L0⁻¹ · Lt · F, where L0 is the bone's rotation
    // relative to its parent muscle's bone in the rig's rest pose (the joints take their
    // rest there), Lt the pose's, and F the joint's frame in the bone. Nothing here reads
    // the bodies, which code may have moved since the last step.
    const Muscle& parent = muscles[static_cast<size_t>(m.parent)];
    if (parent.rigBone < 0) continue;
    const Quaternion rest = _rig->RestPose()[static_cast<size_t>(m.rigBone)].rotation;
    const Quaternion wanted = glm::inverse(_targets[static_cast<size_t>(parent.rigBone)].rotation) *
                              _targets[static_cast<size_t>(m.rigBone)].rotation;
    const Quaternion frame = JointFrame(joint->axis, joint->secondaryAxis);
    joint->motor.targetRotation = glm::normalize(glm::inverse(frame) * glm::inverse(rest) * wanted * frame);
  }
  if (!standing) return;
  Pin(weight, dt);
  if (_rampTime >= 0.0f) {
    _rampTime += dt;
    if (_rampTime >= regainTime) _rampTime = -1.0f;
  }
  if (_reachTime >= 0.0f) {
    // Reached once every body is well within the knock-out distance, or given up on: a
    // body that cannot get there (held down) loses its balance and tries again later.
    _reachTime += dt;
    float worst = 0.0f;
    for (const Pose& pose : _poses) worst = std::max(worst, glm::length(pose.centre - pose.targetCentre));
    if (worst < 0.5f * knockOutDistance || _reachTime > kMostReachTime + regainTime) _reachTime = -1.0f;
  }
  if (_rampTime < 0.0f && _reachTime < 0.0f) CheckBalance();
}

void Puppet::Reach() { _reachTime = 0.0f; }

void Puppet::Pin(float weight, float dt) {
  if (!(dt > 0.0f) || !(_totalMass > 0.0f)) return;
  const bool haveLast = _lastTargets.size() == muscles.size();
  _lastTargets.resize(muscles.size());
  // Each body is pulled toward where the pose puts its centre, critically damped, holding
  // its own weight up, with its share (by mass) of pinStrength at most.
  const float omega = 2.0f * kPi * pinFrequency;
  const Vector3 gravity = PhysicsWorld::Of(scene()).Settings().gravity;
  for (size_t i = 0; i < muscles.size(); ++i) {
    const Muscle& m = muscles[i];
    Rigidbody* body = m.rigidbody.Get();
    if (!body || !m.bone || m.rigBone < 0) continue;
    const Pose& pose = _poses[i];
    const Vector3 targetVelocity = haveLast ? (pose.targetCentre - _lastTargets[i]) / dt : Vector3(0.0f);
    _lastTargets[i] = pose.targetCentre;
    const Vector3 acceleration =
        omega * omega * (pose.targetCentre - pose.centre) + 2.0f * omega * (targetVelocity - body->Velocity());
    Vector3 force = body->Mass() * (acceleration - gravity);
    const float most = pinStrength * weight * body->Mass() / _totalMass;
    const float size = glm::length(force);
    if (size > most) force *= most / size;
    if (size > 0.0f) body->AddForce(force);
  }
}

PoseError Puppet::Error() const {
  PoseError error;
  if (!HasBodies() || !_rig) return error;
  ComputeTargets();
  ComputePoses();
  for (size_t i = 0; i < muscles.size(); ++i) {
    const Muscle& m = muscles[i];
    if (!m.rigidbody || !m.bone || m.rigBone < 0) continue;
    const Pose& pose = _poses[i];
    error.position = std::max(error.position, glm::length(pose.centre - pose.targetCentre));
    error.angle = std::max(error.angle, math::Angle(pose.rotation, _targets[static_cast<size_t>(m.rigBone)].rotation));
  }
  return error;
}

void Puppet::CheckBalance() {
  // Targets and poses are this step's (Drive computed them).
  for (size_t i = 0; i < muscles.size(); ++i) {
    const Muscle& m = muscles[i];
    if (!m.rigidbody || !m.bone || m.rigBone < 0) continue;
    if (glm::length(_poses[i].centre - _poses[i].targetCentre) > knockOutDistance) {
      LoseBalance();
      return;  // its listeners may have changed anything
    }
  }
}

void Puppet::AlignRootToBody() {
  Transform* root = getUpRoot.Get();
  const Muscle& first = muscles.front();
  Transform* hips = first.bone.Get();
  if (!root || !hips || first.rigBone < 0) return;
  std::vector<std::pair<Vector3, Quaternion>> kept;
  kept.reserve(muscles.size());
  for (const Muscle& m : muscles) {
    const Transform* bone = m.bone.Get();
    kept.emplace_back(bone ? bone->Position() : Vector3(0.0f), bone ? bone->Rotation() : math::Identity());
  }
  const Target& target = _targets[static_cast<size_t>(first.rigBone)];
  // Turned so that the pose's body lies along the body's: the hips' up axis, flattened.
  Vector3 posed = target.rotation * math::kUp;
  Vector3 lying = hips->Rotation() * math::kUp;
  posed.y = lying.y = 0.0f;
  if (glm::length(posed) > kLyingTilt && glm::length(lying) > kLyingTilt) {
    const float yaw = glm::degrees(std::atan2(glm::cross(posed, lying).y, glm::dot(posed, lying)));
    root->RotateAround(target.position, math::kUp, yaw);
  }
  // Where the hips were: the turn carried the bones with the root.
  Vector3 shift = kept.front().first - target.position;
  shift.y = 0.0f;
  root->SetPosition(root->Position() + shift);
  // The bodies stay where they are (parents first, so each keeps its own place).
  for (size_t i = 0; i < muscles.size(); ++i) {
    if (Transform* bone = muscles[i].bone.Get()) bone->SetPositionAndRotation(kept[i].first, kept[i].second);
  }
  RebuildBodiesAtBones();
}

void Puppet::RebuildBodiesAtBones() {
  // The world would read a move of a body's parent as carrying it, and push it by that
  // move within the step; bodies built afresh where their bones are carry nothing.
  for (Muscle& m : muscles) {
    Rigidbody* body = m.rigidbody.Get();
    if (!body || !body->IsActiveAndEnabled()) continue;
    const bool kinematic = body->IsKinematic();
    body->SetKinematic(!kinematic);
    body->SetKinematic(kinematic);
    body->SetVelocity(Vector3(0.0f));
    body->SetAngularVelocity(Vector3(0.0f));
  }
}

// ---------------------------------------------------------------------------------------
// Load-time checks

void Puppet::Check(const FieldIssues& issues) const {
  const Animator* a = animator ? animator.Get() : gameObject().GetComponentInChildren<Animator>(true);
  const Rig* r = rig.Get();
  if (!r && a) r = a->rig.Get();
  if (!r) r = gameObject().GetComponentInChildren<Rig>(true);
  if (!r) {
    issues("/rig", "the puppet finds no Rig on its object or below it; set \"rig\"");
    return;
  }
  std::vector<const Transform*> listed;
  for (size_t i = 0; i < muscles.size(); ++i) {
    const std::string field = "/muscles/" + std::to_string(i) + "/bone";
    const Transform* bone = muscles[i].bone.Get();
    if (!bone) continue;  // required; refused at load
    int rigBone = -1;
    for (int b = 0; b < r->BoneCount(); ++b) {
      if (r->Bone(b) == bone) rigBone = b;
    }
    if (rigBone < 0) {
      issues(field, "bone " + BoneName(bone) + " is not one of the rig's bones");
    } else if (std::find(listed.begin(), listed.end(), bone) != listed.end()) {
      issues(field, "bone " + BoneName(bone) + " is listed as a muscle already");
    } else if (!bone->gameObject().GetComponent<Rigidbody>()) {
      issues(field, "bone " + BoneName(bone) + " carries no Rigidbody; give its object one");
    } else {
      std::vector<Ref<Collider>> shape;
      CollectColliders(*bone, true, shape);
      const bool solid = std::any_of(shape.begin(), shape.end(), [](const Ref<Collider>& c) {
        return c && !c->IsTrigger();
      });
      if (!solid) {
        issues(field, "the body on bone " + BoneName(bone) +
                          " has no solid collider; put one on its object or on a child of it");
      }
      if (i > 0) {
        const Transform* up = bone->Parent();
        const bool parentListed = std::find(listed.begin(), listed.end(), up) != listed.end();
        const bool parentLater = std::any_of(muscles.begin() + static_cast<long>(i), muscles.end(),
                                             [&](const Muscle& m) { return m.bone.Get() == up; });
        if (parentLater) {
          issues(field, "bone " + BoneName(bone) + " comes before its parent " + BoneName(up) +
                            "; list parents first");
        } else if (!parentListed) {
          issues(field, "the parent of bone " + BoneName(bone) + " (" + BoneName(up) +
                            ") is no muscle; only the first muscle may hang on no other");
        }
        if (r->bones[static_cast<size_t>(rigBone)].joint == RigJoint::None) {
          issues(field, "the rig gives bone " + BoneName(bone) +
                            " no joint (\"None\"); give it a Hinge or a ConeTwist there");
        }
      }
    }
    listed.push_back(bone);
  }
  for (int b = 0; b < r->BoneCount(); ++b) {
    const Transform* bone = r->Bone(b);
    if (!bone || std::find(listed.begin(), listed.end(), bone) != listed.end()) continue;
    if (bone->gameObject().GetComponent<Rigidbody>()) {
      issues("/muscles", "rig bone " + BoneName(bone) +
                             " carries a Rigidbody but is no muscle; list it or take the body off");
    }
  }
}

}  // namespace engine
