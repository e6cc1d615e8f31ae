#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/PhysicsSettings.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/CharacterMotion.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::detail {
namespace {

// One material for everything: Bullet multiplies the two sides' friction, so 0.6 each
// gives 0.36 between two objects.
constexpr float kFriction = 0.6f;

float LimitOf(const btCollisionObject& object) {
  const auto* owner = static_cast<const ObjectOwner*>(object.getUserPointer());
  return owner ? owner->maxDepenetration : std::numeric_limits<float>::infinity();
}

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

bool SameScale(const Vector3& a, const Vector3& b) {
  const Vector3 d = glm::abs(a - b);
  return d.x <= 1e-6f * std::max(1.0f, std::abs(a.x)) && d.y <= 1e-6f * std::max(1.0f, std::abs(a.y)) &&
         d.z <= 1e-6f * std::max(1.0f, std::abs(a.z));
}

// Rough volume of a shape, to weigh a compound's parts for its centre of mass.
float Volume(const btCollisionShape& shape) {
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  return e.x() * e.y() * e.z();
}

btVector3 VelocityAt(const btCollisionObject& object, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(&object);
  if (!body) return btVector3(0, 0, 0);
  return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

// Linear and angular factors from constraint bits (world axes).
btVector3 LinearFactor(RigidbodyConstraints c) {
  return btVector3(Has(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                   Has(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                   Has(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f);
}
btVector3 AngularFactor(RigidbodyConstraints c) {
  return btVector3(Has(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                   Has(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                   Has(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f);
}

// Drag as a rate (velocity × e^(−drag × t)) to Bullet's damping ((1 − d)^t).
float Damping(float drag) { return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f); }

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t index) {
  if (index + 1 != list.size()) {
    std::swap(list[index], list.back());
    list[index]->index = index;
  }
  list.pop_back();
}

}  // namespace

btTransform CentrePose(const Vector3& position, const Quaternion& rotation, const Vector3& offset) {
  return ToBt(position + rotation * offset, rotation);
}

uint64_t ChainSignature(const Transform* from, const Transform* stop) {
  uint64_t hash = 1469598103934665603ull;
  for (const Transform* t = from; t && t != stop; t = t->Parent()) {
    hash = (hash ^ reinterpret_cast<uintptr_t>(t)) * 1099511628211ull;
    hash = (hash ^ t->Version()) * 1099511628211ull;
  }
  return hash;
}

// ---------------------------------------------------------------------------------------
// Set-up

WorldState::WorldState()
    : dispatcher(&configuration),
      solver(&LimitOf),
      world(&dispatcher, &broadphase, &solver, &configuration) {
  pairFilter.state = this;
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // Only what moved needs new bounds; objects that code moves are updated as they move.
  world.setForceUpdateAllAabbs(false);
  gravity = PhysicsSettings::gravity;
  world.setGravity(btVector3(0, gravity, 0));
}

WorldState::~WorldState() { Clear(); }

void WorldState::Clear() {
  for (auto& slot : colliders) {
    RemoveOwnObject(*slot);
    slot->collider->_slot = nullptr;
  }
  for (auto& body : bodies) {
    if (body->body) world.removeRigidBody(body->body.get());
    body->rigidbody->_slot = nullptr;
  }
  for (auto& joint : joints) joint->joint->_inWorld = false;
  colliders.clear();
  bodies.clear();
  joints.clear();
  tracker.Clear();
  pending.clear();
}

bool WorldState::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                     btBroadphaseProxy* b) const {
  const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
  const auto* ownerA = static_cast<const ObjectOwner*>(objectA->getUserPointer());
  const auto* ownerB = static_cast<const ObjectOwner*>(objectB->getUserPointer());
  if (!ownerA || !ownerB) return true;
  return state->PairWanted(*ownerA, *ownerB);
}

bool WorldState::PairWanted(const ObjectOwner& a, const ObjectOwner& b) const {
  if (!a.solid || !b.solid) return false;
  const BodySlot* bodyA = a.body ? a.body : (a.collider ? a.collider->body : nullptr);
  const BodySlot* bodyB = b.body ? b.body : (b.collider ? b.collider->body : nullptr);
  if (bodyA && bodyA == bodyB) return false;  // a body and its own triggers
  if (!layers.Collides(a.layer, b.layer)) return false;
  if (a.mobility == Mobility::Static && b.mobility == Mobility::Static) return false;
  if (a.mobility != Mobility::Dynamic && b.mobility != Mobility::Dynamic && !a.trigger &&
      !b.trigger) {
    return false;
  }
  return true;
}

void WorldState::SetLayers(const LayerMatrix& next) {
  if (next == layers) return;
  layers = next;
  filterDirty = true;
}

void WorldState::RefreshFilters() {
  for (auto& slot : colliders) {
    if (slot->inWorld) world.refreshBroadphaseProxy(slot->object.get());
  }
  for (auto& body : bodies) {
    if (body->body) world.refreshBroadphaseProxy(body->body.get());
  }
}

// ---------------------------------------------------------------------------------------
// Components coming and going

void WorldState::AddCollider(Collider& collider) {
  assert(!collider._slot && "a collider joins the world once");
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &collider;
  slot->controller = dynamic_cast<CharacterController*>(&collider);
  slot->id = collider.Id();
  slot->index = colliders.size();
  slot->owner.collider = slot.get();
  collider._slot = slot.get();
  ColliderSlot& ref = *slot;
  colliders.push_back(std::move(slot));
  // A controller may be moved before the next step; it has no body to wait for.
  if (ref.controller) {
    ref.ownerKnown = true;
    BuildOwnObject(ref);
  }
}

void WorldState::RemoveCollider(Collider& collider) {
  ColliderSlot* slot = collider._slot;
  if (!slot) return;
  tracker.Forget(slot->id);
  Attach(*slot, nullptr);
  RemoveOwnObject(*slot);
  collider._slot = nullptr;
  SwapRemove(colliders, slot->index);
}

void WorldState::ColliderChanged(Collider& collider) {
  ColliderSlot* slot = collider._slot;
  if (!slot) return;
  if (slot->trigger != collider.IsTrigger()) {
    // Solid colliders live in their body's shape, triggers in objects of their own.
    Attach(*slot, nullptr);
    slot->ownerKnown = false;
  } else if (slot->body && !slot->trigger) {
    DropBody(*slot->body);
  }
  slot->built = false;
  if (slot->controller) BuildOwnObject(*slot);
}

void WorldState::AddBody(Rigidbody& rigidbody) {
  assert(!rigidbody._slot && "a rigid body joins the world once");
  if (rigidbody._maxDepenetrationVelocity < 0.0f) {
    rigidbody._maxDepenetrationVelocity = PhysicsSettings::defaultMaxDepenetrationVelocity;
  }
  auto slot = std::make_unique<BodySlot>();
  slot->rigidbody = &rigidbody;
  slot->index = bodies.size();
  slot->owner.body = slot.get();
  rigidbody._slot = slot.get();
  bodies.push_back(std::move(slot));
  ownersDirty = true;  // colliders at and below it may belong to it now
  orderDirty = true;
}

void WorldState::RemoveBody(Rigidbody& rigidbody) {
  BodySlot* slot = rigidbody._slot;
  if (!slot) return;
  DropBody(*slot);
  // Its colliders become static or join a body above.
  for (ColliderSlot* c : slot->solids) {
    c->body = nullptr;
    c->ownerKnown = false;
    c->built = false;
  }
  for (ColliderSlot* c : slot->triggers) {
    c->body = nullptr;
    c->ownerKnown = false;
    c->built = false;
  }
  rigidbody._slot = nullptr;
  SwapRemove(bodies, slot->index);
  orderDirty = true;
}

void WorldState::BodyRebuild(Rigidbody& rigidbody) {
  if (BodySlot* slot = rigidbody._slot) DropBody(*slot);
}

void WorldState::BodySettings(Rigidbody& rigidbody) {
  BodySlot* slot = rigidbody._slot;
  if (slot && slot->body) ApplySettings(*slot);
}

void WorldState::AddJoint(SpringJoint& joint) {
  auto slot = std::make_unique<JointSlot>();
  slot->joint = &joint;
  slot->index = joints.size();
  joints.push_back(std::move(slot));
  joint._inWorld = true;
}

void WorldState::RemoveJoint(SpringJoint& joint) {
  for (auto& slot : joints) {
    if (slot->joint == &joint) {
      joint._inWorld = false;
      SwapRemove(joints, slot->index);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Ownership: which body a collider belongs to

void WorldState::ResolveOwner(ColliderSlot& slot) {
  BodySlot* found = nullptr;
  if (!slot.controller) {
    for (Transform* t = &slot.collider->transform(); t && !found; t = t->Parent()) {
      for (const auto& component : t->gameObject().Components()) {
        auto* rigidbody = dynamic_cast<Rigidbody*>(component.get());
        if (rigidbody && rigidbody->_slot) {
          found = rigidbody->_slot;
          break;
        }
      }
    }
  }
  Attach(slot, found);
  slot.localSignature =
      found ? ChainSignature(&slot.collider->transform(), &found->rigidbody->transform()) : 0;
  slot.ownerKnown = true;
}

void WorldState::Attach(ColliderSlot& slot, BodySlot* body) {
  if (slot.body == body) return;
  if (BodySlot* old = slot.body) {
    auto& list = slot.trigger ? old->triggers : old->solids;
    list.erase(std::find(list.begin(), list.end(), &slot));
    if (!slot.trigger) DropBody(*old);
  }
  slot.body = body;
  slot.trigger = slot.collider->IsTrigger();
  slot.built = false;
  if (!body) return;
  auto& list = slot.trigger ? body->triggers : body->solids;
  list.insert(std::upper_bound(list.begin(), list.end(), &slot,
                               [](const ColliderSlot* a, const ColliderSlot* b) {
                                 return a->id < b->id;
                               }),
              &slot);
  if (!slot.trigger) {
    RemoveOwnObject(slot);
    DropBody(*body);
  }
}

// ---------------------------------------------------------------------------------------
// Building Bullet's objects

void WorldState::BuildShape(ColliderSlot& slot, const Vector3& scale) {
  const ColliderShape s = slot.collider->Shape();
  const Vector3 a = glm::abs(scale);
  std::unique_ptr<btCollisionShape> shape;
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 half = glm::abs(s.size) * a * 0.5f;
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // Bullet keeps its margin inside the box; thin boxes need a thinner one.
      const float thinnest = std::min({half.x, half.y, half.z});
      if (thinnest < 0.2f) box->setMargin(std::max(thinnest * 0.2f, 1e-4f));
      shape = std::move(box);
      break;
    }
    case ColliderShape::Kind::Sphere:
      shape = std::make_unique<btSphereShape>(std::abs(s.radius) * std::max({a.x, a.y, a.z}));
      break;
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(s.direction, 0, 2);
      const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
      const float radius = std::abs(s.radius) * across;
      const float cylinder = std::max(0.0f, std::abs(s.height) * a[axis] - 2.0f * radius);
      if (axis == 0) shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
      else if (axis == 1) shape = std::make_unique<btCapsuleShape>(radius, cylinder);
      else shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
      break;
    }
  }
  slot.shape = std::move(shape);
  slot.scale = scale;
  slot.offset = s.center * scale;
}

void WorldState::RemoveOwnObject(ColliderSlot& slot) {
  if (!slot.inWorld) return;
  world.removeCollisionObject(slot.object.get());
  slot.inWorld = false;
}

void WorldState::BuildOwnObject(ColliderSlot& slot) {
  RemoveOwnObject(slot);
  Transform& t = slot.collider->transform();
  slot.trigger = slot.collider->IsTrigger();
  BuildShape(slot, t.LossyScale());
  if (!slot.object) {
    slot.object = std::make_unique<btCollisionObject>();
    slot.object->setUserPointer(&slot.owner);
  }
  btCollisionObject& object = *slot.object;
  object.setCollisionShape(slot.shape.get());
  object.setFriction(kFriction);

  ObjectOwner& owner = slot.owner;
  owner.layer = slot.collider->gameObject().Layer();
  owner.trigger = slot.trigger;
  owner.solid = true;
  if (slot.controller) owner.mobility = Mobility::Kinematic;
  else if (slot.body) owner.mobility = slot.body->owner.mobility;
  else owner.mobility = Mobility::Static;

  const bool follows = slot.controller || slot.body || slot.moving;
  int flags = follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // A static solid sleeps like Bullet's own static bodies, so resting bodies cost nothing
  // against it; a trigger stays awake to notice sleeping bodies it is placed over.
  if (follows) object.forceActivationState(DISABLE_DEACTIVATION);
  else object.forceActivationState(slot.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);

  PlaceOwnObject(slot);
  world.addCollisionObject(&object);
  slot.inWorld = true;
  slot.built = true;
  slot.signature = ChainSignature(&t);
}

void WorldState::PlaceOwnObject(ColliderSlot& slot) {
  const Transform& t = slot.collider->transform();
  const Quaternion rotation = t.Rotation();
  // A controller's capsule stays upright; only its centre turns with the object.
  const btTransform pose =
      slot.controller ? btTransform(btQuaternion::getIdentity(), ToBt(t.Position() + rotation * slot.offset))
                      : CentrePose(t.Position(), rotation, slot.offset);
  slot.object->setWorldTransform(pose);
  slot.object->setInterpolationWorldTransform(pose);
  if (slot.inWorld) world.updateSingleAabb(slot.object.get());
}

void WorldState::DropBody(BodySlot& body) {
  body.built = false;
  if (!body.body) return;
  Rigidbody& rb = *body.rigidbody;
  if (body.body->isKinematicObject()) {
    rb._velocity = Vector3(0.0f);
    rb._angularVelocity = Vector3(0.0f);
  } else {
    rb._velocity = ToVec(body.body->getLinearVelocity());
    rb._angularVelocity = ToVec(body.body->getAngularVelocity());
  }
  world.removeRigidBody(body.body.get());
  body.body.reset();
  body.compound.reset();
}

void WorldState::BuildBody(BodySlot& b) {
  DropBody(b);
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  const Vector3 position = t.Position();
  const Quaternion rotation = t.Rotation();
  const Vector3 scale = t.LossyScale();

  for (ColliderSlot* solid : b.solids) {
    BuildShape(*solid, solid->collider->transform().LossyScale());
    solid->built = true;
    solid->localSignature = ChainSignature(&solid->collider->transform(), &t);
  }

  btCollisionShape* shape = &emptyShape;
  b.offset = Vector3(0.0f);
  if (b.solids.size() == 1 && &b.solids[0]->collider->gameObject() == &rb.gameObject()) {
    shape = b.solids[0]->shape.get();
    b.offset = b.solids[0]->offset;
  } else if (!b.solids.empty()) {
    // Parts placed in the body's frame, around their volume-weighted centre.
    const Quaternion inverse = glm::inverse(rotation);
    std::vector<std::pair<Vector3, Quaternion>> parts;
    Vector3 centre(0.0f);
    float total = 0.0f;
    for (ColliderSlot* solid : b.solids) {
      const Transform& ct = solid->collider->transform();
      const Quaternion childRotation = ct.Rotation();
      const Vector3 placed = ct.Position() + childRotation * solid->offset;
      parts.emplace_back(inverse * (placed - position), glm::normalize(inverse * childRotation));
      const float volume = Volume(*solid->shape);
      centre += parts.back().first * volume;
      total += volume;
    }
    if (total > 0.0f) {
      centre /= total;
    } else {
      centre = Vector3(0.0f);
      for (const auto& part : parts) centre += part.first;
      centre /= static_cast<float>(parts.size());
    }
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i) {
      b.compound->addChildShape(ToBt(parts[i].first - centre, parts[i].second),
                                b.solids[i]->shape.get());
    }
    shape = b.compound.get();
    b.offset = centre;
  }

  const bool kinematic = rb._isKinematic;
  const float mass = kinematic ? 0.0f : rb._mass;
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (shape == &emptyShape) inertia = btVector3(mass, mass, mass);
    else shape->calculateLocalInertia(mass, inertia);
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_friction = kFriction;
  info.m_restitution = 0.0f;
  info.m_startWorldTransform = CentrePose(position, rotation, b.offset);
  b.body = std::make_unique<btRigidBody>(info);
  btRigidBody& body = *b.body;
  body.setUserPointer(&b.owner);
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (kinematic) {
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setActivationState(DISABLE_DEACTIVATION);
  }

  ObjectOwner& owner = b.owner;
  owner.body = &b;
  owner.collider = nullptr;
  owner.layer = rb.gameObject().Layer();
  owner.mobility = kinematic ? Mobility::Kinematic : Mobility::Dynamic;
  owner.trigger = false;
  owner.solid = !b.solids.empty();
  world.addRigidBody(&body);
  ApplySettings(b);
  if (!kinematic) {
    const btVector3 linear = LinearFactor(rb.Constraints());
    const btVector3 angular = AngularFactor(rb.Constraints());
    body.setLinearVelocity(ToBt(rb._velocity) * linear);
    body.setAngularVelocity(ToBt(rb._angularVelocity) * angular);
  }
  // Triggers that follow this body take its mobility for the pair filter.
  for (ColliderSlot* trigger : b.triggers) {
    if (trigger->owner.mobility != owner.mobility) {
      trigger->owner.mobility = owner.mobility;
      if (trigger->inWorld) world.refreshBroadphaseProxy(trigger->object.get());
    }
  }

  b.scale = scale;
  b.signature = ChainSignature(&t);
  b.depth = Depth(t);
  b.built = true;
  orderDirty = true;
}

void WorldState::ApplySettings(BodySlot& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  if (!body.isKinematicObject()) {
    btVector3 inertia(rb._mass, rb._mass, rb._mass);
    if (body.getCollisionShape() != &emptyShape) {
      body.getCollisionShape()->calculateLocalInertia(rb._mass, inertia);
    }
    body.setMassProps(rb._mass, inertia);
    body.updateInertiaTensor();
  }
  body.setDamping(Damping(rb._drag), Damping(rb._angularDrag));
  body.setGravity(btVector3(0, rb._useGravity ? gravity : 0.0f, 0));
  const btVector3 linear = LinearFactor(rb.Constraints());
  const btVector3 angular = AngularFactor(rb.Constraints());
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setLinearVelocity(body.getLinearVelocity() * linear);
  body.setAngularVelocity(body.getAngularVelocity() * angular);
  b.owner.maxDepenetration = rb.MaxDepenetrationVelocity();
  body.activate();
}

// ---------------------------------------------------------------------------------------
// Sync: the scene's changes since the last step, into Bullet

void WorldState::Sync() {
  if (ownersDirty) {
    ownersDirty = false;
    for (auto& slot : colliders) {
      if (!slot->controller) ResolveOwner(*slot);
    }
  }
  for (auto& slot : colliders) SyncCollider(*slot);
  for (auto& body : bodies) SyncBody(*body);
  if (filterDirty) {
    filterDirty = false;
    RefreshFilters();
  }
}

void WorldState::SyncCollider(ColliderSlot& slot) {
  Collider& collider = *slot.collider;
  Transform& t = collider.transform();
  if (!slot.ownerKnown) ResolveOwner(slot);
  if (slot.body) {
    // The part of the chain between the collider and its body: a change there may hand the
    // collider to another body, or moves it within its body's shape.
    const uint64_t local = ChainSignature(&t, &slot.body->rigidbody->transform());
    if (local != slot.localSignature) {
      BodySlot* before = slot.body;
      ResolveOwner(slot);
      if (slot.body == before && !slot.trigger) DropBody(*before);
    }
  }
  if (slot.body && !slot.trigger) return;  // part of a body's shape, built with the body

  const int layer = collider.gameObject().Layer();
  if (!slot.built) {
    BuildOwnObject(slot);
    return;
  }
  if (layer != slot.owner.layer) {
    slot.owner.layer = layer;
    world.refreshBroadphaseProxy(slot.object.get());
  }
  const uint64_t signature = ChainSignature(&t);
  if (signature == slot.signature) return;
  if (!slot.body && !slot.controller) {
    ResolveOwner(slot);
    if (slot.body && !slot.trigger) return;  // it joined a body's shape
    if (!slot.built) {
      BuildOwnObject(slot);
      return;
    }
  }
  if (!slot.body && !slot.controller && !slot.moving) {
    // Static until code moved it: from now on Bullet treats it as kinematic, so that it
    // wakes the bodies it runs into.
    slot.moving = true;
    slot.built = false;
  }
  if (!slot.built || !SameScale(t.LossyScale(), slot.scale)) {
    BuildOwnObject(slot);
    return;
  }
  PlaceOwnObject(slot);
  slot.signature = signature;
}

void WorldState::SyncBody(BodySlot& b) {
  if (!b.built) {
    BuildBody(b);
    return;
  }
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  const int layer = rb.gameObject().Layer();
  if (layer != b.owner.layer) {
    b.owner.layer = layer;
    world.refreshBroadphaseProxy(b.body.get());
  }
  const uint64_t signature = ChainSignature(&t);
  if (signature == b.signature) return;
  if (!SameScale(t.LossyScale(), b.scale)) {
    BuildBody(b);
    return;
  }
  const btTransform pose = CentrePose(t.Position(), t.Rotation(), b.offset);
  btRigidBody& body = *b.body;
  if (body.isKinematicObject()) {
    // Bullet works out the kinematic velocity from this move when it steps.
    body.setWorldTransform(pose);
  } else {
    body.setCenterOfMassTransform(pose);  // a teleport: the velocity stays
    body.activate(true);
  }
  b.signature = signature;
  const int depth = Depth(t);
  if (depth != b.depth) {
    b.depth = depth;
    orderDirty = true;
  }
}

// ---------------------------------------------------------------------------------------
// The step

void WorldState::Step(float dt) {
  Sync();
  if (PhysicsSettings::gravity != gravity) {
    gravity = PhysicsSettings::gravity;
    world.setGravity(btVector3(0, gravity, 0));
    for (auto& b : bodies) {
      if (b->body && b->rigidbody->_useGravity) b->body->setGravity(btVector3(0, gravity, 0));
    }
  }
  ApplyJoints();
  // No sub-steps and no interpolation: one Bullet step of exactly dt.
  world.stepSimulation(dt, 0, dt);
  ++steps;
  WritePoses();
  CollectContacts();
  Dispatch();
}

void WorldState::ApplyJoints() {
  for (auto& slot : joints) {
    SpringJoint& joint = *slot->joint;
    Rigidbody* own = joint.gameObject().GetComponent<Rigidbody>();
    if (!own || !own->_slot || !own->_slot->body) continue;
    Rigidbody* other = joint.connectedBody.Get();
    btRigidBody* otherBody = nullptr;
    if (other) {
      if (!other->_slot || !other->_slot->body) continue;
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
    if (distance < 1e-6f) continue;
    const Vector3 direction = d / distance;
    float excess = 0.0f;
    if (distance > joint.maxDistance) excess = distance - joint.maxDistance;
    else if (distance < joint.minDistance) excess = distance - joint.minDistance;
    if (excess == 0.0f) continue;
    btRigidBody& ownBody = *own->_slot->body;
    const btVector3 va = VelocityAt(ownBody, ToBt(a));
    const btVector3 vb = otherBody ? VelocityAt(*otherBody, ToBt(b)) : btVector3(0, 0, 0);
    const float stretching = glm::dot(ToVec(vb - va), direction);
    const btVector3 force = ToBt(direction * (joint.spring * excess + joint.damper * stretching));
    ownBody.applyForce(force, ToBt(a) - ownBody.getCenterOfMassPosition());
    ownBody.activate();
    if (otherBody) {
      otherBody->applyForce(-force, ToBt(b) - otherBody->getCenterOfMassPosition());
      otherBody->activate();
    }
  }
}

void WorldState::WritePoses() {
  if (orderDirty) {
    orderDirty = false;
    std::stable_sort(bodies.begin(), bodies.end(),
                     [](const auto& a, const auto& b) { return a->depth < b->depth; });
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->index = i;
  }
  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    if (!b.body || b.body->isKinematicObject()) continue;
    Transform& t = b.rigidbody->transform();
    if (!b.body->isActive()) {
      // Asleep: it moved only if a body above it was written in this pass.
      if (b.depth == 0 || ChainSignature(&t) == b.signature) continue;
    }
    const btTransform& pose = b.body->getWorldTransform();
    const Quaternion rotation = ToQuat(pose.getRotation());
    t.SetPositionAndRotation(ToVec(pose.getOrigin()) - rotation * b.offset, rotation);
    b.signature = ChainSignature(&t);
  }
}

// ---------------------------------------------------------------------------------------
// Contacts

ColliderSlot* WorldState::ColliderOf(const btCollisionObject& object, int childIndex) {
  const auto* owner = static_cast<const ObjectOwner*>(object.getUserPointer());
  if (!owner) return nullptr;
  if (!owner->body) return owner->collider;
  const auto& solids = owner->body->solids;
  if (solids.size() == 1) return solids[0];
  if (childIndex < 0 || static_cast<size_t>(childIndex) >= solids.size()) return nullptr;
  return solids[static_cast<size_t>(childIndex)];
}

ColliderSlot* WorldState::ColliderOf(const btCollisionObject& object, const btManifoldPoint& point,
                                     bool first) {
  return ColliderOf(object, first ? point.m_index0 : point.m_index1);
}

void WorldState::CollectContacts() {
  touching.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    if (manifold->getNumContacts() == 0) continue;
    const btManifoldPoint& point = manifold->getContactPoint(0);
    const ColliderSlot* a = ColliderOf(*manifold->getBody0(), point, true);
    const ColliderSlot* b = ColliderOf(*manifold->getBody1(), point, false);
    if (!a || !b || a == b) continue;
    touching.push_back({ContactTracker::Key(a->id, b->id), static_cast<uint32_t>(i)});
  }
  begun.clear();
  tracker.Update(touching, begun);
  for (const ContactTracker::Entry& entry : begun) {
    const btPersistentManifold* manifold =
        dispatcher.getManifoldByIndexInternal(static_cast<int>(entry.payload));
    int deepest = 0;
    for (int p = 1; p < manifold->getNumContacts(); ++p) {
      if (manifold->getContactPoint(p).getDistance() <
          manifold->getContactPoint(deepest).getDistance()) {
        deepest = p;
      }
    }
    const btManifoldPoint& point = manifold->getContactPoint(deepest);
    ColliderSlot* a = ColliderOf(*manifold->getBody0(), point, true);
    ColliderSlot* b = ColliderOf(*manifold->getBody1(), point, false);
    PendingContact contact;
    contact.a = a->collider;
    contact.b = b->collider;
    contact.trigger = a->trigger || b->trigger;
    const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
    contact.point = ToVec(at);
    contact.normal = ToVec(point.m_normalWorldOnB);
    contact.velocity = ToVec(VelocityAt(*manifold->getBody0(), at) -
                             VelocityAt(*manifold->getBody1(), at));
    pending.push_back(std::move(contact));
  }
}

namespace {

void Deliver(Collider& self, Collider& other, const PendingContact& contact, bool sideA) {
  std::vector<Ref<Behaviour>> receivers;
  const auto gather = [&](const GameObject& object) {
    for (const auto& component : object.Components()) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(behaviour);
    }
  };
  gather(self.gameObject());
  Rigidbody* body = self.AttachedRigidbody();
  if (body && &body->gameObject() != &self.gameObject()) gather(body->gameObject());

  const Ref<Collider> otherRef(&other);
  Collision collision;
  collision.collider = &other;
  collision.gameObject = &other.gameObject();
  collision.layer = other.gameObject().Layer();
  collision.rigidbody = other.AttachedRigidbody();
  collision.point = contact.point;
  collision.normal = sideA ? contact.normal : -contact.normal;
  collision.relativeVelocity = sideA ? contact.velocity : -contact.velocity;
  for (const Ref<Behaviour>& ref : receivers) {
    Behaviour* receiver = ref.Get();
    if (!otherRef) return;  // a hook destroyed the other side
    if (!receiver || !receiver->gameObject().ActiveInHierarchy()) continue;
    if (contact.trigger) receiver->OnTriggerEnter(other);
    else receiver->OnCollisionEnter(collision);
  }
}

}  // namespace

void WorldState::Dispatch() {
  if (pending.empty()) return;
  // Hooks may add, remove or move anything, and steps never nest, so the list is moved
  // out first.
  std::vector<PendingContact> events;
  events.swap(pending);
  for (const PendingContact& contact : events) {
    if (contact.a && contact.b) Deliver(*contact.a, *contact.b, contact, true);
    if (contact.a && contact.b) Deliver(*contact.b, *contact.a, contact, false);
  }
}

// ---------------------------------------------------------------------------------------
// Character moves

CollisionFlags WorldState::MoveController(CharacterController& controller, const Vector3& motion) {
  ColliderSlot* slot = controller._slot;
  if (!slot || !controller.IsActiveAndEnabled()) return CollisionFlags::None;
  Transform& t = controller.transform();
  if (!slot->built || !SameScale(t.LossyScale(), slot->scale)) BuildOwnObject(*slot);

  const Vector3 centreOffset = t.Rotation() * slot->offset;
  const Vector3 start = t.Position() + centreOffset;
  const auto& capsule = static_cast<const btCapsuleShape&>(*slot->shape);
  CharacterMotion::Params params;
  params.radius = capsule.getRadius();
  params.halfHeight = capsule.getHalfHeight() + capsule.getRadius();
  params.stepOffset = controller._stepOffset;
  params.skinWidth = controller._skinWidth;
  params.slopeCos = std::cos(glm::radians(controller._slopeLimit));
  params.layer = controller.gameObject().Layer();
  const CharacterMotion mover(*this, *slot->object, capsule, params);
  CollisionFlags flags = CollisionFlags::None;
  const Vector3 end = mover.Move(start, motion, flags);

  t.SetPosition(end - centreOffset);
  PlaceOwnObject(*slot);
  slot->signature = ChainSignature(&t);
  const float dt = controller.scene().time().deltaTime;
  controller._velocity = dt > 0.0f ? (end - start) / dt : Vector3(0.0f);
  controller._flags = flags;
  return flags;
}

// ---------------------------------------------------------------------------------------
// Queries

namespace {

bool Wanted(const ObjectOwner* owner, QueryTriggers triggers) {
  return owner && owner->solid && (!owner->trigger || triggers == QueryTriggers::Collide);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask layerMask,
              QueryTriggers queryTriggers)
      : ClosestRayResultCallback(from, to), mask(layerMask), triggers(queryTriggers) {}
  LayerMask mask;
  QueryTriggers triggers;
  ColliderSlot* slot = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return Wanted(static_cast<const ObjectOwner*>(object->getUserPointer()), triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* hit = WorldState::ColliderOf(*result.m_collisionObject, child);
    if (!hit || !mask.Contains(hit->collider->gameObject().Layer())) return m_closestHitFraction;
    slot = hit;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  LayerMask mask;
  QueryTriggers triggers = QueryTriggers::Ignore;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != probe &&
           Wanted(static_cast<const ObjectOwner*>(object->getUserPointer()), triggers);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (point.getDistance() > 0.0f) return 0;
    const bool probeIsA = a->getCollisionObject() == probe;
    const btCollisionObject& other = *(probeIsA ? b : a)->getCollisionObject();
    ColliderSlot* hit = WorldState::ColliderOf(other, probeIsA ? indexB : indexA);
    if (hit && mask.Contains(hit->collider->gameObject().Layer())) out->push_back(hit->collider);
    return 0;
  }
};

}  // namespace

bool WorldState::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, LayerMask mask, QueryTriggers triggers) const {
  const float length = glm::length(direction);
  if (length <= 0.0f || !(maxDistance > 0.0f)) return false;
  // Bullet's rays are segments; a very long one keeps float precision at the far end.
  const float reach = std::min(maxDistance, 1.0e5f);
  const Vector3 to = origin + direction / length * reach;
  RayCallback callback(ToBt(origin), ToBt(to), mask, triggers);
  world.rayTest(ToBt(origin), ToBt(to), callback);
  if (!callback.hasHit() || !callback.slot) return false;
  hit.collider = callback.slot->collider;
  hit.rigidbody = callback.slot->body ? callback.slot->body->rigidbody : nullptr;
  hit.point = ToVec(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * reach;
  return true;
}

void WorldState::Overlap(btCollisionShape& shape, const btTransform& pose,
                         std::vector<Collider*>& out, LayerMask mask, QueryTriggers triggers) const {
  out.clear();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback callback;
  callback.probe = &probe;
  callback.mask = mask;
  callback.triggers = triggers;
  callback.out = &out;
  // contactTest does not change the world, but Bullet does not declare it const.
  const_cast<btDiscreteDynamicsWorld&>(world).contactTest(&probe, callback);
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->Id() < b->Id(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine::detail
