#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/DepenetrationSolver.h"
#include "engine/scene/Object.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class SpringJoint;
class Transform;

namespace detail {

struct BodySlot;
struct ColliderSlot;

// How a collision object moves, for the pair filter: a contact needs something that is
// not static on one side, and a dynamic body on one side unless a trigger is involved.
enum class Mobility : uint8_t { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for; its user pointer points at one.
struct ObjectOwner {
  ColliderSlot* collider = nullptr;  // the object of one collider: static, trigger, controller
  BodySlot* body = nullptr;          // or a rigid body, whose solid colliders make its shape
  int layer = 0;
  Mobility mobility = Mobility::Static;
  bool trigger = false;
  bool solid = true;  // false for a body without solid colliders: it meets nothing
  float maxDepenetration = std::numeric_limits<float>::infinity();  // units per second
};

// A collider in the world. Slots are owned by WorldState; the component points at its slot.
struct ColliderSlot {
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;  // the same collider, when it is one
  uint32_t id = 0;
  size_t index = 0;           // in WorldState::colliders
  BodySlot* body = nullptr;   // the body it belongs to (controllers never have one)
  bool trigger = false;       // as the slot was built
  std::unique_ptr<btCollisionShape> shape;    // for `scale`; a body's shape refers to it
  std::unique_ptr<btCollisionObject> object;  // own object: static, trigger or controller
  ObjectOwner owner;
  Vector3 scale{1.0f};        // lossy scale the shape was built for
  Vector3 offset{0.0f};       // own object: centre from the origin, in the rotated frame
  uint64_t signature = 0;     // transform chain, up to the root
  uint64_t localSignature = 0;  // transform chain up to the body's transform
  bool built = false;         // shape and own object are current
  bool inWorld = false;       // own object added to Bullet's world
  bool moving = false;        // a static object that code has moved
  bool ownerKnown = false;    // `body` has been worked out since the slot changed
};

// A rigid body in the world.
struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  size_t index = 0;  // in WorldState::bodies
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderSlot*> solids;  // id order; compound child i is solids[i]
  std::vector<ColliderSlot*> triggers;
  ObjectOwner owner;
  Vector3 offset{0.0f};  // centre of mass from the origin, in the rotated frame (units)
  Vector3 scale{1.0f};
  uint64_t signature = 0;
  int depth = 0;  // parents above the transform
  bool built = false;
};

struct JointSlot {
  SpringJoint* joint = nullptr;
  size_t index = 0;
};

// A contact that began, waiting for its hooks.
struct PendingContact {
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger = false;
  Vector3 point{0.0f};
  Vector3 normal{0.0f};    // from b toward a
  Vector3 velocity{0.0f};  // a's velocity minus b's at the point
};

// Everything behind PhysicsWorld: the Bullet world and the slots of the components in it.
struct WorldState {
  WorldState();
  ~WorldState();

  // Component entry points.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void BodyRebuild(Rigidbody& rigidbody);   // kinematic flag changed
  void BodySettings(Rigidbody& rigidbody);  // mass, drag, gravity, constraints changed
  void AddJoint(SpringJoint& joint);
  void RemoveJoint(SpringJoint& joint);
  CollisionFlags MoveController(CharacterController& controller, const Vector3& motion);

  void Sync();
  void Step(float dt);
  void SetLayers(const LayerMatrix& layers);
  void Clear();

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
               float maxDistance, LayerMask mask, QueryTriggers triggers) const;
  void Overlap(btCollisionShape& shape, const btTransform& pose, std::vector<Collider*>& out,
               LayerMask mask, QueryTriggers triggers) const;

  // The collider a manifold's side stands for (a compound's child by its index).
  static ColliderSlot* ColliderOf(const btCollisionObject& object, const btManifoldPoint& point,
                                  bool first);
  static ColliderSlot* ColliderOf(const btCollisionObject& object, int childIndex);
  bool PairWanted(const ObjectOwner& a, const ObjectOwner& b) const;

  // Bullet, in construction order.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  DepenetrationSolver solver;
  btDiscreteDynamicsWorld world;
  struct PairFilter final : btOverlapFilterCallback {
    const WorldState* state = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
  } pairFilter;
  btEmptyShape emptyShape;

  LayerMatrix layers;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;  // parents before children once sorted
  std::vector<std::unique_ptr<JointSlot>> joints;
  ContactTracker tracker;
  std::vector<ContactTracker::Entry> touching;  // reused every step
  std::vector<ContactTracker::Entry> begun;
  std::vector<PendingContact> pending;
  float gravity = 0.0f;
  long steps = 0;
  bool ownersDirty = false;  // a body came or went: colliders look for their body again
  bool orderDirty = false;   // bodies' depths changed: sort before writing poses
  bool filterDirty = false;  // the layer matrix changed: every pair is filtered again

 private:
  void ResolveOwner(ColliderSlot& slot);
  void Attach(ColliderSlot& slot, BodySlot* body);
  void SyncCollider(ColliderSlot& slot);
  void SyncBody(BodySlot& body);
  void BuildShape(ColliderSlot& slot, const Vector3& scale);
  void BuildOwnObject(ColliderSlot& slot);
  void PlaceOwnObject(ColliderSlot& slot);
  void RemoveOwnObject(ColliderSlot& slot);
  void BuildBody(BodySlot& body);
  void DropBody(BodySlot& body);  // removes it from Bullet, keeping its velocities
  void ApplySettings(BodySlot& body);
  void ApplyJoints();
  void WritePoses();
  void CollectContacts();
  void Dispatch();
  void RefreshFilters();
};

// The pose Bullet gives a collision object whose transform origin is at `position`, turned
// by `rotation`, with its centre `offset` away in the rotated frame.
btTransform CentrePose(const Vector3& position, const Quaternion& rotation, const Vector3& offset);

// A hash of every transform from `from` up to, not including, `stop` (null: the root),
// and of their versions: it changes whenever any of them moves, is re-parented or scaled.
uint64_t ChainSignature(const Transform* from, const Transform* stop = nullptr);

}  // namespace detail
}  // namespace engine
