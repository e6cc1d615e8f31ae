#include "engine/physics/detail/WorldState.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/CharacterMotion.h"
#include "engine/physics/detail/FieldReport.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::detail {
namespace {

// One material for everything: Bullet multiplies the two sides' friction, so 0.6 each
// gives 0.36 between two objects.
constexpr float kFriction = 0.6f;

// A world scale below this on any axis counts as zero: the collider or body leaves the
// world until it grows again (a shape that small has no useful size, and its inertia
// would be the inverse of nearly nothing).
constexpr float kSmallestScale = 1e-4f;

// How far around an object's bounds WakeAround looks (units): what rests on it touches
// within Bullet's contact margins.
constexpr float kWakeReach = 0.1f;
// How fast a body moves or turns when it disturbs the riding bodies near it: faster than
// a settling pile trembles (units per second, radians per second).
constexpr float kDisturbSpeed = 2.0f;
constexpr float kDisturbSpin = 10.0f;
// How many steps of its carrier's move a riding body's bounds reach ahead, and how far at
// most along the way and across it.
constexpr float kRideAheadSteps = 8.0f;
constexpr float kRideAheadMost = 0.5f;    // units along the way it goes
constexpr float kRideAcrossMost = 0.1f;  // units across it

int Depth(const Transform& t) {
  int depth = 0;
  for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

bool Collapsed(const Vector3& scale) {
  return !(std::abs(scale.x) >= kSmallestScale && std::abs(scale.y) >= kSmallestScale &&
           std::abs(scale.z) >= kSmallestScale);
}

// Whether the transform's world placement can be given to Bullet; otherwise reports it,
// naming the object, and the world keeps the pose it has.
bool Placeable(std::string_view type, const Transform& t) {
  const Vector3 position = t.Position();
  const Quaternion rotation = t.Rotation();
  const Vector3 scale = t.LossyScale();
  if (Finite(position) && Finite(rotation) && Finite(scale)) return true;
  Log::Error(std::string(type) + " on \"" + t.gameObject().Name() + "\": its transform is not finite (position " +
             Text(position) + ", scale " + Text(scale) + "); the physics keeps its last pose.");
  return false;
}

std::string_view TypeOf(const Collider& collider) { return collider.TypeName(); }

// Rough volume of a shape, to weigh a compound's parts for its centre of mass.
float Volume(const btCollisionShape& shape) {
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 e = hi - lo;
  return e.x() * e.y() * e.z();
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

// The rotation vector (axis × angle in radians) of a unit quaternion, the short way round.
Vector3 RotationVector(Quaternion q) {
  if (q.w < 0.0f) q = -q;
  const Vector3 axis(q.x, q.y, q.z);
  const float sine = glm::length(axis);
  if (sine < 1e-9f) return axis * 2.0f;
  return axis / sine * (2.0f * std::atan2(sine, q.w));
}

LayerMask MaskOf(int layer) { return LayerMask{LayerBit(layer)}; }

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, size_t index) {
  if (index + 1 != list.size()) {
    std::swap(list[index], list.back());
    list[index]->index = index;
  }
  list.pop_back();
}

// Whether a collider at `part`, on the body's object or below it, turns exactly with the
// body: nothing between them is turned.
bool TurnsWith(const Transform& part, const Transform& body) {
  for (const Transform* t = &part; t && t != &body; t = t->Parent()) {
    if (t->LocalRotation() != math::Identity()) return false;
  }
  return true;
}

}  // namespace

void Wake(btCollisionObject& object, bool force) {
  if (!Riding(object)) {
    object.activate(force);
    return;
  }
  btRigidBody* body = btRigidBody::upcast(&object);
  const auto* owner = static_cast<const ObjectOwner*>(object.getUserPointer());
  if (body && owner && owner->body) {
    // Dynamic again, at rest on its carrier: what it carries is the solver's to add.
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(owner->body->rideMass, owner->body->rideInertia);
    body->updateInertiaTensor();
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    owner->body->pairsPending = true;
    owner->body->state->pairsPending = true;
  }
  object.forceActivationState(ACTIVE_TAG);
  object.setDeactivationTime(0.0f);
}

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

void SteppedWorld::Step(btScalar dt, int substeps) {
  saveKinematicState(dt);
  applyGravity();
  const btScalar h = dt / static_cast<btScalar>(substeps);
  for (int i = 0; i < substeps; ++i) internalSingleStepSimulation(h);
  synchronizeMotionStates();
  clearForces();
}

// ---------------------------------------------------------------------------------------
// Set-up

WorldState::Bullet::Bullet(const WorldState& state)
    : dispatcher(&configuration),
      solver(state),
      world(&dispatcher, &broadphase, &solver, &configuration) {
  pairFilter.state = &state;
  world.getPairCache()->setOverlapFilterCallback(&pairFilter);
  // Only what moved needs new bounds; objects that code moves are updated as they move.
  world.setForceUpdateAllAabbs(false);
}

WorldState::Bullet::~Bullet() {
  assert(world.getNumCollisionObjects() == 0 && "every object leaves before the world goes");
}

WorldState::WorldState(Scene& owner) : scene(owner) { Restart(); }

WorldState::~WorldState() { Clear(); }

void WorldState::Restart() {
  Clear();
  bullet.reset();
  bullet = std::make_unique<Bullet>(*this);
  world = &bullet->world;
  dispatcher = &bullet->dispatcher;
  // Motors turn their joints in every substep, before Bullet integrates; spin is cut to
  // the bodies' limits after each.
  world->setInternalTickCallback(&WorldState::BeforeSubstep, this, true);
  world->setInternalTickCallback(&WorldState::AfterSubstep, this, false);
  world->setGravity(ToBt(settings.gravity));
  world->getSolverInfo().m_numIterations = settings.solverIterations;
  nextColliderId = 1;
  contacts.Clear();
  structureDirty = true;
}

void WorldState::Clear() {
  joints.Clear();  // constraints leave before their bodies
  for (auto& slot : colliders) {
    if (slot->inWorld) world->removeCollisionObject(slot->object.get());
    slot->inWorld = false;
    slot->collider->_slot = nullptr;
  }
  for (auto& body : bodies) {
    if (body->body) world->removeRigidBody(body->body.get());
    body->rigidbody->_slot = nullptr;
  }
  colliders.clear();
  bodies.clear();
  contacts.Clear();
}

bool WorldState::Bullet::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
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
  // Two riding bodies keep no pair: nothing can change between them (WakeRiders and Wake
  // give a body that wakes its pairs back).
  if (a.body && b.body && a.body->body && b.body->body && Riding(*a.body->body) && Riding(*b.body->body)) {
    return false;
  }
  if (bodyA && bodyB && bodyA->rigidbody->_collisionGroup != 0 &&
      bodyA->rigidbody->_collisionGroup == bodyB->rigidbody->_collisionGroup) {
    return false;
  }
  if (!layers.Collides(a.layers, b.layers)) return false;
  if (a.mobility == Mobility::Static && b.mobility == Mobility::Static) return false;
  if (a.mobility != Mobility::Dynamic && b.mobility != Mobility::Dynamic && !a.trigger &&
      !b.trigger) {
    return false;
  }
  return true;
}

bool WorldState::PointWanted(const btPersistentManifold& manifold, const btManifoldPoint& point) const {
  const auto* ownerA = static_cast<const ObjectOwner*>(manifold.getBody0()->getUserPointer());
  const auto* ownerB = static_cast<const ObjectOwner*>(manifold.getBody1()->getUserPointer());
  if (!ownerA || !ownerB) return true;
  // With one layer a side, the pair filter has decided already.
  if (std::popcount(ownerA->layers.bits) <= 1 && std::popcount(ownerB->layers.bits) <= 1) return true;
  const ColliderSlot* a = ColliderOf(*manifold.getBody0(), point, true);
  const ColliderSlot* b = ColliderOf(*manifold.getBody1(), point, false);
  return !a || !b || layers.Collides(a->layer, b->layer);
}

void WorldState::SetLayers(const LayerMatrix& next) {
  if (next == layers) return;
  layers = next;
  filterDirty = true;
}

void WorldState::SetSettings(const PhysicsSettings& next) {
  PhysicsSettings accepted = next;
  for (const PhysicsSettings::Problem& problem : next.Check()) {
    // The old value of each refused field stays.
    PhysicsSettings kept = settings;
    std::string value;
    if (problem.field == "gravity") {
      value = Text(next.gravity);
      accepted.gravity = kept.gravity;
    } else if (problem.field == "defaultMaxDepenetrationVelocity") {
      value = Text(next.defaultMaxDepenetrationVelocity);
      accepted.defaultMaxDepenetrationVelocity = kept.defaultMaxDepenetrationVelocity;
    } else if (problem.field == "substeps") {
      value = std::to_string(next.substeps);
      accepted.substeps = kept.substeps;
    } else {
      value = std::to_string(next.solverIterations);
      accepted.solverIterations = kept.solverIterations;
    }
    Log::Error("Physics settings: \"" + std::string(problem.field) + "\" is " + value + "; " +
               problem.why + ". Keeping the old value.");
  }
  if (accepted.gravity != settings.gravity) gravityDirty = true;
  settings = accepted;
  world->getSolverInfo().m_numIterations = settings.solverIterations;
}

void WorldState::RefreshFilters() {
  for (auto& slot : colliders) {
    if (slot->inWorld) world->refreshBroadphaseProxy(slot->object.get());
  }
  for (auto& body : bodies) {
    if (body->body) world->refreshBroadphaseProxy(body->body.get());
  }
  // Pairs that no longer collide leave with the new filter; nothing may sleep on them.
  for (auto& body : bodies) {
    if (body->body && (Riding(*body->body) || !body->body->isKinematicObject())) Wake(*body->body, true);
  }
}

void WorldState::WakeAround(const btCollisionObject& object, bool codeMove) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  struct Waker final : btBroadphaseAabbCallback {
    const btCollisionObject* self = nullptr;
    const WorldState* state = nullptr;
    bool codeMove = false;
    bool process(const btBroadphaseProxy* other) override {
      auto* target = static_cast<btCollisionObject*>(other->m_clientObject);
      btRigidBody* body = btRigidBody::upcast(target);
      // Only sleepers: waking an awake body would restart its count toward sleep.
      if (target == self || !body || body->isActive() || (!Riding(*body) && body->isStaticOrKinematicObject())) {
        return true;
      }
      if (codeMove) {
        // One that code moves in this sync too (already, or its chain says it will be)
        // goes along: a pile on a stretcher is carried with it.
        const auto* owner = static_cast<const ObjectOwner*>(body->getUserPointer());
        const BodySlot* slot = owner ? owner->body : nullptr;
        if (slot && (slot->movedInSync == state->syncs ||
                     ChainSignature(&slot->rigidbody->transform()) != slot->signature)) {
          return true;
        }
      }
      Wake(*body, true);
      return true;
    }
  } waker;
  waker.self = &object;
  waker.state = this;
  waker.codeMove = codeMove;
  const btVector3 reach(kWakeReach, kWakeReach, kWakeReach);
  bullet->broadphase.aabbTest(proxy->m_aabbMin - reach, proxy->m_aabbMax + reach, waker);
}

// ---------------------------------------------------------------------------------------
// Components coming and going

void WorldState::AddCollider(Collider& collider) {
  assert(!collider._slot && "a collider joins the world once");
  // Numbered in the order colliders first join this world, from 1 after every reload.
  if (collider._id == 0) collider._id = nextColliderId++;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &collider;
  slot->controller = dynamic_cast<CharacterController*>(&collider);
  slot->id = collider._id;
  slot->index = colliders.size();
  slot->layer = collider.gameObject().Layer();
  slot->owner.collider = slot.get();
  collider._slot = slot.get();
  ColliderSlot& ref = *slot;
  colliders.push_back(std::move(slot));
  structureDirty = true;
  // A controller may be moved before the next step; it has no body to wait for.
  if (ref.controller) {
    ref.ownerKnown = true;
    BuildOwnObject(ref);
  }
}

void WorldState::RemoveCollider(Collider& collider) {
  ColliderSlot* slot = collider._slot;
  if (!slot) return;
  contacts.Forget(*slot);
  Attach(*slot, nullptr);
  RemoveOwnObject(*slot);
  collider._slot = nullptr;
  SwapRemove(colliders, slot->index);
  structureDirty = true;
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
  structureDirty = true;
  if (slot->controller) BuildOwnObject(*slot);
}

void WorldState::AddBody(Rigidbody& rigidbody) {
  assert(!rigidbody._slot && "a rigid body joins the world once");
  if (rigidbody._maxDepenetrationVelocity < 0.0f) {
    rigidbody._maxDepenetrationVelocity = settings.defaultMaxDepenetrationVelocity;
  }
  auto slot = std::make_unique<BodySlot>();
  slot->rigidbody = &rigidbody;
  slot->index = bodies.size();
  slot->owner.body = slot.get();
  slot->state = this;
  rigidbody._slot = slot.get();
  bodies.push_back(std::move(slot));
  ownersDirty = true;  // colliders at and below it may belong to it now
  orderDirty = true;
  structureDirty = true;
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
  structureDirty = true;
}

void WorldState::BodyRebuild(Rigidbody& rigidbody) {
  if (BodySlot* slot = rigidbody._slot) {
    DropBody(*slot);
    structureDirty = true;
  }
}

void WorldState::BodySettings(Rigidbody& rigidbody) {
  BodySlot* slot = rigidbody._slot;
  if (slot && slot->body) ApplySettings(*slot);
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

bool WorldState::BuildShape(ColliderSlot& slot, const Vector3& scale) {
  slot.scale = scale;
  slot.collapsed = Collapsed(scale);
  if (slot.collapsed) {
    slot.shape.reset();
    return false;
  }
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
  slot.offset = s.center * scale;
  return true;
}

void WorldState::RemoveOwnObject(ColliderSlot& slot) {
  if (!slot.inWorld) return;
  if (!slot.trigger) WakeAround(*slot.object);
  world->removeCollisionObject(slot.object.get());
  slot.inWorld = false;
}

void WorldState::BuildOwnObject(ColliderSlot& slot) {
  RemoveOwnObject(slot);
  Transform& t = slot.collider->transform();
  slot.trigger = slot.collider->IsTrigger();
  slot.layer = slot.collider->gameObject().Layer();
  slot.signature = ChainSignature(&t);
  slot.built = true;
  if (!Placeable(TypeOf(*slot.collider), t) || !BuildShape(slot, t.LossyScale())) {
    slot.object.reset();  // out of the world until it is placeable and has a size
    return;
  }
  const bool follows = slot.controller || slot.body || slot.moving;
  // A rigid body of no mass rather than a bare collision object: when it follows code,
  // Bullet gives it the velocity of its moves, so that what it carries rides with it.
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, slot.shape.get());
  info.m_friction = kFriction;
  info.m_restitution = 0.0f;
  slot.object = std::make_unique<btRigidBody>(info);
  btRigidBody& object = *slot.object;
  object.setUserPointer(&slot.owner);

  ObjectOwner& owner = slot.owner;
  owner.layers = MaskOf(slot.layer);
  owner.trigger = slot.trigger;
  owner.solid = true;
  if (slot.controller) owner.mobility = Mobility::Kinematic;
  else if (slot.body) owner.mobility = slot.body->owner.mobility;
  else owner.mobility = slot.moving ? Mobility::Kinematic : Mobility::Static;

  int flags = follows ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (slot.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // A static solid sleeps like Bullet's own static bodies, so resting bodies cost nothing
  // against it; a trigger stays awake to notice sleeping bodies it is placed over.
  if (follows) object.forceActivationState(DISABLE_DEACTIVATION);
  else object.forceActivationState(slot.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);

  PlaceOwnObject(slot, true);
  world->addCollisionObject(&object);
  slot.inWorld = true;
}

void WorldState::PlaceOwnObject(ColliderSlot& slot, bool teleport) {
  if (!slot.object) return;
  const Transform& t = slot.collider->transform();
  const Quaternion rotation = t.Rotation();
  // A controller's capsule stays upright; only its centre turns with the object.
  const btTransform pose =
      slot.controller ? btTransform(btQuaternion::getIdentity(), ToBt(t.Position() + rotation * slot.offset))
                      : CentrePose(t.Position(), rotation, slot.offset);
  slot.object->setWorldTransform(pose);
  // Bullet works out a kinematic object's velocity from where it was at the last step;
  // a teleport leaves it none.
  if (teleport) slot.object->setInterpolationWorldTransform(pose);
  if (slot.inWorld) world->updateSingleAabb(slot.object.get());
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
  WakeAround(*body.body);
  joints.BodyDropped(body);
  world->removeRigidBody(body.body.get());
  body.body.reset();
  body.compound.reset();
}

void WorldState::BuildBody(BodySlot& b) {
  DropBody(b);
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  b.signature = ChainSignature(&t);
  b.version = t.Version();
  b.depth = Depth(t);
  b.built = true;
  orderDirty = true;
  const Vector3 scale = t.LossyScale();
  b.scale = scale;
  b.collapsed = Collapsed(scale);
  TakeCarrier(b);
  if (b.collapsed || !Placeable("Rigidbody", t)) return;  // out of the world for now
  const Vector3 position = t.Position();
  const Quaternion rotation = t.Rotation();

  b.parts.clear();
  for (ColliderSlot* solid : b.solids) {
    Transform& ct = solid->collider->transform();
    solid->built = true;
    solid->layer = solid->collider->gameObject().Layer();
    solid->localSignature = ChainSignature(&ct, &t);
    if (BuildShape(*solid, ct.LossyScale())) b.parts.push_back(solid);
  }

  btCollisionShape* shape = &emptyShape;
  b.offset = rb._customCenterOfMass ? scale * rb._centerOfMass : Vector3(0.0f);
  if (b.parts.size() == 1 && !rb._customCenterOfMass && TurnsWith(b.parts[0]->collider->transform(), t)) {
    // One shape that turns with the body (on its object, or below it unturned): the shape
    // itself, shifted, rather than a compound of one, whose contacts cost more.
    const ColliderSlot& part = *b.parts[0];
    const Transform& ct = part.collider->transform();
    shape = part.shape.get();
    b.offset = &ct == &t ? part.offset
                         : glm::inverse(rotation) * (ct.Position() + ct.Rotation() * part.offset - position);
  } else if (!b.parts.empty()) {
    // Parts placed in the body's frame, around their volume-weighted centre.
    const Quaternion inverse = glm::inverse(rotation);
    std::vector<std::pair<Vector3, Quaternion>> placed;
    Vector3 centre(0.0f);
    float total = 0.0f;
    for (ColliderSlot* part : b.parts) {
      const Transform& ct = part->collider->transform();
      const Quaternion childRotation = ct.Rotation();
      const Vector3 at = ct.Position() + childRotation * part->offset;
      placed.emplace_back(inverse * (at - position), glm::normalize(inverse * childRotation));
      const float volume = Volume(*part->shape);
      centre += placed.back().first * volume;
      total += volume;
    }
    if (rb._customCenterOfMass) {
      centre = b.offset;
    } else if (total > 0.0f) {
      centre /= total;
    } else {
      centre = Vector3(0.0f);
      for (const auto& part : placed) centre += part.first;
      centre /= static_cast<float>(placed.size());
    }
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(placed.size()));
    for (size_t i = 0; i < placed.size(); ++i) {
      b.compound->addChildShape(ToBt(placed[i].first - centre, placed[i].second),
                                b.parts[i]->shape.get());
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
    // It may sleep while code leaves it where it is, so that what rests on it can sleep
    // too; every move wakes it.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  }

  ObjectOwner& owner = b.owner;
  owner.body = &b;
  owner.collider = nullptr;
  owner.layers = LayerMask{};
  for (const ColliderSlot* part : b.parts) owner.layers.bits |= MaskOf(part->layer).bits;
  owner.mobility = kinematic ? Mobility::Kinematic : Mobility::Dynamic;
  owner.trigger = false;
  owner.solid = !b.parts.empty();
  world->addRigidBody(&body);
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
      if (trigger->inWorld) world->refreshBroadphaseProxy(trigger->object.get());
    }
  }
}

void WorldState::ApplySettings(BodySlot& b) {
  Rigidbody& rb = *b.rigidbody;
  btRigidBody& body = *b.body;
  if (Riding(body)) Wake(body);  // code touching it: a riding body takes its mass back first
  if (!body.isKinematicObject()) {
    btVector3 inertia(rb._mass, rb._mass, rb._mass);
    if (body.getCollisionShape() != &emptyShape) {
      body.getCollisionShape()->calculateLocalInertia(rb._mass, inertia);
    }
    body.setMassProps(rb._mass, inertia);
    body.updateInertiaTensor();
  }
  body.setDamping(Damping(rb._drag), Damping(rb._angularDrag));
  body.setGravity(rb._useGravity ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  const btVector3 linear = LinearFactor(rb.Constraints());
  const btVector3 angular = AngularFactor(rb.Constraints());
  body.setLinearFactor(linear);
  body.setAngularFactor(angular);
  body.setLinearVelocity(body.getLinearVelocity() * linear);
  body.setAngularVelocity(body.getAngularVelocity() * angular);
  b.owner.maxDepenetration = rb.MaxDepenetrationVelocity();
  // Continuous collision sweeps a ball that fits inside its smallest part; it is worth the
  // sweep once a step's move is half that ball's radius.
  float core = 0.0f;
  if (rb._collisionDetection == CollisionDetection::Continuous && !b.parts.empty()) {
    core = std::numeric_limits<float>::infinity();
    for (const ColliderSlot* part : b.parts) {
      btVector3 lo;
      btVector3 hi;
      part->shape->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      core = std::min({core, half.x(), half.y(), half.z()});
    }
  }
  body.setCcdSweptSphereRadius(core * 0.9f);
  body.setCcdMotionThreshold(core * 0.5f);  // 0: no sweeps
  Wake(body);
}

void WorldState::ApplyGravity() {
  gravityDirty = false;
  world->setGravity(ToBt(settings.gravity));
  for (auto& b : bodies) {
    if (!b->body || !b->rigidbody->_useGravity) continue;
    b->body->setGravity(ToBt(settings.gravity));
    Wake(*b->body);
  }
}

// ---------------------------------------------------------------------------------------
// Carrying: code that moves a body's parents moves the body with them

void WorldState::TakeCarrier(BodySlot& b) {
  const Transform* parent = b.rigidbody->transform().Parent();
  b.carrier = parent;
  if (!parent) return;
  b.carrierPosition = parent->Position();
  b.carrierRotation = parent->Rotation();
}

void WorldState::Carry(BodySlot& b, const btTransform& pose) {
  const Transform* parent = b.rigidbody->transform().Parent();
  if (parent && parent == b.carrier) {
    // Where the parent's move took the centre: the new centre, seen from the parent's old
    // pose instead of its new one, is where it was before.
    const Vector3 position = parent->Position();
    const Quaternion rotation = parent->Rotation();
    const Vector3 now = ToVec(pose.getOrigin());
    const Vector3 before = b.carrierPosition + b.carrierRotation * (glm::inverse(rotation) * (now - position));
    b.carriedMove += now - before;
    b.carriedTurn += RotationVector(rotation * glm::inverse(b.carrierRotation));
  }
  TakeCarrier(b);
}

// ---------------------------------------------------------------------------------------
// Sync: the scene's changes since the last step, into Bullet

bool WorldState::Synced() const {
  return !structureDirty && !ownersDirty && !filterDirty && syncedChanges == scene.ChangeCount();
}

void WorldState::MarkSynced() {
  structureDirty = false;
  syncedChanges = scene.ChangeCount();
}

void WorldState::SyncIfChanged() {
  if (!Synced()) Sync();
}

void WorldState::Sync() {
  ++syncs;
  if (Scene::Current() != &scene) ++syncsOutsideFrames;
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
  joints.Build();
  MarkSynced();
}

void WorldState::SyncCollider(ColliderSlot& slot) {
  Collider& collider = *slot.collider;
  Transform& t = collider.transform();
  if (!slot.ownerKnown) ResolveOwner(slot);
  const int layer = collider.gameObject().Layer();
  if (slot.body) {
    // The part of the chain between the collider and its body: a change there may hand the
    // collider to another body, or moves it within its body's shape.
    const uint64_t local = ChainSignature(&t, &slot.body->rigidbody->transform());
    if (local != slot.localSignature) {
      BodySlot* before = slot.body;
      ResolveOwner(slot);
      if (slot.body == before && !slot.trigger) DropBody(*before);
    }
    if (slot.body && !slot.trigger) {
      // Part of a body's shape, built with the body; its layer is the body's to filter by.
      if (layer != slot.layer) {
        slot.layer = layer;
        DropBody(*slot.body);
      }
      return;
    }
  }

  if (!slot.built) {
    BuildOwnObject(slot);
    return;
  }
  if (layer != slot.layer) {
    slot.layer = layer;
    slot.owner.layers = MaskOf(layer);
    if (slot.inWorld) {
      if (!slot.trigger) WakeAround(*slot.object);
      world->refreshBroadphaseProxy(slot.object.get());
    }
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
    // wakes the bodies it runs into and carries what rests on it.
    slot.moving = true;
    slot.built = false;
  }
  if (!slot.built || !slot.object || !SameScale(t.LossyScale(), slot.scale)) {
    BuildOwnObject(slot);
    return;
  }
  slot.signature = signature;
  if (!Placeable(TypeOf(collider), t)) return;
  if (!slot.trigger) WakeAround(*slot.object);  // what rested on it where it was
  PlaceOwnObject(slot, slot.controller != nullptr);
}

void WorldState::SyncBody(BodySlot& b) {
  SyncBodyTransform(b);
  ApplyMove(b);
}

void WorldState::ApplyMove(BodySlot& b) {
  Rigidbody& rb = *b.rigidbody;
  if (!(rb._movePosition || rb._moveRotation) || !b.body) return;
  btRigidBody& body = *b.body;
  const btTransform& now = body.getWorldTransform();
  const Quaternion rotation = rb._moveRotation ? rb._moveTargetRotation : ToQuat(now.getRotation());
  const Vector3 position =
      rb._movePosition ? rb._moveTargetPosition : ToVec(now.getOrigin()) - ToQuat(now.getRotation()) * b.offset;
  rb._movePosition = rb._moveRotation = false;
  WakeAround(body);
  const btTransform pose = CentrePose(position, rotation, b.offset);
  if (body.isKinematicObject()) {
    body.setWorldTransform(pose);  // Bullet gives it the velocity of the move
    b.moved = true;
    b.movedPosition = position;
    b.movedRotation = rotation;
  } else {
    body.setCenterOfMassTransform(pose);
  }
  Wake(body, true);
  world->updateSingleAabb(&body);
}

void WorldState::SyncBodyTransform(BodySlot& b) {
  if (!b.built) {
    BuildBody(b);
    return;
  }
  Rigidbody& rb = *b.rigidbody;
  Transform& t = rb.transform();
  const uint64_t signature = ChainSignature(&t);
  if (signature == b.signature) return;
  if (!SameScale(t.LossyScale(), b.scale) || !b.body) {
    BuildBody(b);
    return;
  }
  b.signature = signature;
  const int depth = Depth(t);
  if (depth != b.depth) {
    b.depth = depth;
    orderDirty = true;
  }
  btRigidBody& body = *b.body;
  if (!Placeable("Rigidbody", t)) {
    // A dynamic body writes its last good pose back after the step.
    if (Riding(body) || !body.isKinematicObject()) Wake(body, true);
    TakeCarrier(b);
    return;
  }
  const btTransform pose = CentrePose(t.Position(), t.Rotation(), b.offset);
  // Carried: its parents moved, not itself.
  const bool carried = t.Parent() && t.Parent() == b.carrier && t.Version() == b.version;
  b.version = t.Version();
  const bool rides = Riding(body) || (!body.isKinematicObject() && !body.isActive());
  if (rides && carried) {
    // Asleep, and carried by code's move of its parents: it rides along, moved without
    // waking itself or what it rests on, until something awake comes near it or code
    // touches it (a pile at rest on a moving stretcher costs its moves alone). While it
    // rides it is kinematic to Bullet, which gives it the velocity of the move, as it
    // gives the stretcher under it.
    if (!Riding(body)) {
      b.rideMass = body.getInvMass() > 0.0f ? 1.0f / body.getInvMass() : 0.0f;
      b.rideInertia = body.getLocalInertia();
      body.setMassProps(0.0f, btVector3(0, 0, 0));
      body.updateInertiaTensor();
      body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
      body.forceActivationState(DISABLE_SIMULATION);
      ridersJoined = true;
    }
    const Vector3 before = ToVec(body.getWorldTransform().getOrigin());
    body.setWorldTransform(pose);
    b.movedInSync = syncs;
    TakeCarrier(b);
    PlaceRider(body, ToVec(pose.getOrigin()) - before);
    anyRiding = true;
    return;
  }
  if (Riding(body)) Wake(body, true);  // moved by code itself: no longer at rest where it rode
  // What rested on it where it was, but for what code moves along with it.
  b.movedInSync = syncs;
  WakeAround(body, true);
  if (body.isKinematicObject()) {
    // Bullet works out the kinematic velocity from this move when it steps.
    body.setWorldTransform(pose);
    body.activate(true);
    TakeCarrier(b);
  } else {
    body.setCenterOfMassTransform(pose);  // a teleport: the velocity stays
    Wake(body, true);
    Carry(b, pose);
  }
  world->updateSingleAabb(&body);
}

// ---------------------------------------------------------------------------------------
// The step

void WorldState::Step(float dt) {
  Sync();
  if (gravityDirty) ApplyGravity();
  joints.Prepare();
  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    if (b.carriedMove == Vector3(0.0f) && b.carriedTurn == Vector3(0.0f)) continue;
    b.owner.carried = b.body && !b.body->isKinematicObject();
    b.owner.carriedLinear = ToBt(b.carriedMove / dt);
    b.owner.carriedAngular = ToBt(b.carriedTurn / dt);
  }
  if (ridersJoined || pairsPending) SettleRiderPairs();
  substep = 0;
  bullet->world.Step(dt, settings.substeps);
  ++steps;
  if (anyRiding) WakeRiders();
  joints.AfterStep(dt);
  for (auto& slot : bodies) {
    BodySlot& b = *slot;
    b.owner.carried = false;
    b.carriedMove = Vector3(0.0f);
    b.carriedTurn = Vector3(0.0f);
  }
  WritePoses();
  contacts.Collect(*this);
  // The poses just written are the world's own.
  MarkSynced();
  contacts.Dispatch();
  joints.DispatchBreaks();
}


void WorldState::PlaceRider(btRigidBody& body, const Vector3& move) {
  btBroadphaseProxy* proxy = body.getBroadphaseHandle();
  if (!proxy) return;
  btVector3 lo;
  btVector3 hi;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  const btVector3& had0 = proxy->m_aabbMin;
  const btVector3& had1 = proxy->m_aabbMax;
  if (had0.x() <= lo.x() && had0.y() <= lo.y() && had0.z() <= lo.z() && had1.x() >= hi.x() &&
      had1.y() >= hi.y() && had1.z() >= hi.z()) {
    // Still inside the bounds the broadphase has: saying them again keeps it among the
    // broadphase's moving objects without finding its pairs again.
    lo = had0;
    hi = had1;
  } else {
    // Bounds that reach as far as the carrier takes it in the next few steps, so that the
    // broadphase, which finds every pair of bounds that change, does so only now and then:
    // along the way the carrier mostly goes, the axis it moved furthest on; across it, as
    // little as a swerve's step, lest a pile's bounds reach into what runs beside it.
    const Vector3 reach = glm::abs(move);
    const int along = reach.x >= reach.y && reach.x >= reach.z ? 0 : reach.y >= reach.z ? 1 : 2;
    Vector3 most(kRideAcrossMost);
    most[along] = kRideAheadMost;
    const btVector3 ahead = ToBt(glm::clamp(move * kRideAheadSteps, -most, most));
    lo.setMin(lo + ahead);
    hi.setMax(hi + ahead);
  }
  bullet->broadphase.setAabb(proxy, lo, hi, dispatcher);
}

void WorldState::SettleRiderPairs() {
  btOverlappingPairCache& pairs = *world->getPairCache();
  if (ridersJoined) {
    // Riding bodies that came to rest together drop the pairs between them.
    struct Dropper final : btOverlapCallback {
      bool processOverlap(btBroadphasePair& pair) override {
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        return Riding(*a) && Riding(*b);
      }
    } dropper;
    pairs.processAllOverlappingPairs(&dropper, dispatcher);
    ridersJoined = false;
  }
  if (pairsPending) {
    // A body that woke finds its pairs with the riding bodies around it again.
    struct Finder final : btBroadphaseAabbCallback {
      btBroadphaseProxy* self = nullptr;
      btOverlappingPairCache* pairs = nullptr;
      bool process(const btBroadphaseProxy* other) override {
        if (other != self) pairs->addOverlappingPair(self, const_cast<btBroadphaseProxy*>(other));
        return true;
      }
    } finder;
    finder.pairs = &pairs;
    for (auto& slot : bodies) {
      if (!slot->pairsPending) continue;
      slot->pairsPending = false;
      btBroadphaseProxy* proxy = slot->body ? slot->body->getBroadphaseHandle() : nullptr;
      if (!proxy) continue;
      finder.self = proxy;
      bullet->broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, finder);
    }
    pairsPending = false;
  }
}

void WorldState::WakeRiders() {
  // Riding bodies are as still as the stretcher under them: an awake body that moves or
  // turns faster than a settling pile trembles wakes those near it, as one dropped onto a
  // pile or sliding off it does, and they wake their own neighbours in turn if they move.
  // The trembling of a tall pile's awake top leaves the settled bodies under it riding.
  struct Waker final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* other) override {
      auto* body = static_cast<btCollisionObject*>(other->m_clientObject);
      if (Riding(*body)) Wake(*body);
      return true;
    }
  } waker;
  const btVector3 reach(kWakeReach, kWakeReach, kWakeReach);
  for (const auto& slot : bodies) {
    btRigidBody* body = slot->body.get();
    if (!body || body->isStaticOrKinematicObject() || !body->isActive()) continue;
    if (body->getLinearVelocity().length2() <= kDisturbSpeed * kDisturbSpeed &&
        body->getAngularVelocity().length2() <= kDisturbSpin * kDisturbSpin) {
      continue;
    }
    if (const btBroadphaseProxy* proxy = body->getBroadphaseHandle()) {
      bullet->broadphase.aabbTest(proxy->m_aabbMin - reach, proxy->m_aabbMax + reach, waker);
    }
  }
  anyRiding = false;
  for (const auto& slot : bodies) {
    if (slot->body && Riding(*slot->body)) {
      anyRiding = true;
      break;
    }
  }
}

void WorldState::BeforeSubstep(btDynamicsWorld* world, btScalar h) {
  auto* state = static_cast<WorldState*>(world->getWorldUserInfo());
  state->joints.Drive(h);
  if (state->substep++ > 0 && state->anyRiding) {
    // Bullet's broadphase moves bounds left alone for two of its passes (one a substep)
    // out of its set of moving ones, and back at the next move, each time at a cost:
    // riding bodies, moved once a step, say again where they are.
    for (const auto& slot : state->bodies) {
      btRigidBody* body = slot->body.get();
      if (!body || !Riding(*body) || !body->getBroadphaseHandle()) continue;
      btBroadphaseProxy* proxy = body->getBroadphaseHandle();
      state->bullet->broadphase.setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, state->dispatcher);
    }
  }
}

void WorldState::AfterSubstep(btDynamicsWorld* world, btScalar) {
  static_cast<WorldState*>(world->getWorldUserInfo())->ClampAngularVelocities();
}

void WorldState::ClampAngularVelocities() {
  for (auto& slot : bodies) {
    btRigidBody* body = slot->body.get();
    const float limit = slot->rigidbody->_maxAngularVelocity;
    if (!body || limit >= Rigidbody::kNoLimit) continue;
    const btVector3 spin = body->getAngularVelocity();
    const float speed = spin.length();
    if (speed > limit) body->setAngularVelocity(spin * (limit / speed));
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
    if (b.moved) {
      b.moved = false;
      Transform& t = b.rigidbody->transform();
      t.SetPositionAndRotation(b.movedPosition, b.movedRotation);
      b.signature = ChainSignature(&t);
      b.version = t.Version();
      TakeCarrier(b);
      continue;
    }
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
    b.version = t.Version();
    // A parent that physics moved did not carry it: only code's moves do.
    if (b.depth > 0) TakeCarrier(b);
  }
}

// ---------------------------------------------------------------------------------------
// Contacts

ColliderSlot* WorldState::ColliderOf(const btCollisionObject& object, int childIndex) {
  const auto* owner = static_cast<const ObjectOwner*>(object.getUserPointer());
  if (!owner) return nullptr;
  if (!owner->body) return owner->collider;
  const auto& parts = owner->body->parts;
  if (parts.size() == 1) return parts[0];
  if (childIndex < 0 || static_cast<size_t>(childIndex) >= parts.size()) return nullptr;
  return parts[static_cast<size_t>(childIndex)];
}

ColliderSlot* WorldState::ColliderOf(const btCollisionObject& object, const btManifoldPoint& point,
                                     bool first) {
  return ColliderOf(object, first ? point.m_index0 : point.m_index1);
}

}  // namespace engine::detail
