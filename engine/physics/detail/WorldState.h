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
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/ContactCollector.h"
#include "engine/physics/detail/JointSolver.h"
#include "engine/physics/detail/StepSolver.h"
#include "engine/scene/Object.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class Scene;
class SpringJoint;
class Transform;

namespace detail {

struct BodySlot;
struct ColliderSlot;
struct WorldState;

// How a collision object moves, for the pair filter: a contact needs something that is
// not static on one side, and a dynamic body on one side unless a trigger is involved.
enum class Mobility : uint8_t { Static, Kinematic, Dynamic };

// What a Bullet collision object stands for; its user pointer points at one.
struct ObjectOwner {
  ColliderSlot* collider = nullptr;  // the object of one collider: static, trigger, controller
  BodySlot* body = nullptr;          // or a rigid body, whose solid colliders make its shape
  LayerMask layers;                  // the layers of its colliders (a body's parts may differ)
  Mobility mobility = Mobility::Static;
  bool trigger = false;
  bool solid = true;  // false for a body without solid colliders: it meets nothing
  float maxDepenetration = std::numeric_limits<float>::infinity();  // units per second
  // Set for the step when code moved the body's parents: the velocity that move gives it,
  // which the solver counts so that what travels with it does not drag it along too.
  bool carried = false;
  btVector3 carriedLinear{0, 0, 0};   // units per second, at the centre of mass
  btVector3 carriedAngular{0, 0, 0};  // radians per second
};

// A collider in the world. Slots are owned by WorldState; the component points at its slot.
struct ColliderSlot {
  Collider* collider = nullptr;
  CharacterController* controller = nullptr;  // the same collider, when it is one
  uint32_t id = 0;
  size_t index = 0;           // in WorldState::colliders
  BodySlot* body = nullptr;   // the body it belongs to (controllers never have one)
  bool trigger = false;       // as the slot was built
  int layer = 0;              // its object's layer as last synced
  std::unique_ptr<btCollisionShape> shape;  // for `scale`; a body's shape refers to it
  std::unique_ptr<btRigidBody> object;      // own object: static, trigger or controller
  ObjectOwner owner;
  Vector3 scale{1.0f};        // lossy scale the shape was built for
  Vector3 offset{0.0f};       // own object: centre from the origin, in the rotated frame
  uint64_t signature = 0;     // transform chain, up to the root
  uint64_t localSignature = 0;  // transform chain up to the body's transform
  bool built = false;         // shape and own object are current
  bool inWorld = false;       // own object added to Bullet's world
  bool moving = false;        // a static object that code has moved
  bool ownerKnown = false;    // `body` has been worked out since the slot changed
  bool collapsed = false;     // its world scale is zero: out of the world until it grows
};

// A rigid body in the world.
struct BodySlot {
  Rigidbody* rigidbody = nullptr;
  size_t index = 0;  // in WorldState::bodies
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderSlot*> solids;  // id order
  std::vector<ColliderSlot*> parts;   // the solids in its shape: compound child i is parts[i]
  std::vector<ColliderSlot*> triggers;
  ObjectOwner owner;
  Vector3 offset{0.0f};  // centre of mass from the origin, in the rotated frame (units)
  Vector3 scale{1.0f};
  uint64_t signature = 0;
  uint64_t version = 0;  // of its own transform, when it last took or wrote it
  int depth = 0;  // parents above the transform
  bool built = false;
  bool collapsed = false;  // its world scale is zero: out of the world until it grows
  // The parent's world pose when the body last took its transform, to tell how far code
  // carried it since; `carrier` is null when it has no parent.
  const Transform* carrier = nullptr;
  Vector3 carrierPosition{0.0f};
  Quaternion carrierRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vector3 carriedMove{0.0f};  // how far its carriers moved its centre since the last step
  Vector3 carriedTurn{0.0f};  // and turned it, as a rotation vector (radians)
  long movedInSync = -1;      // the last WorldState::syncs in which code moved it
  WorldState* state = nullptr;
  bool pairsPending = false;  // woke from a ride: its pairs with riding bodies come back
  // While it rides: its mass and inertia, which it takes back when it wakes.
  float rideMass = 0.0f;
  btVector3 rideInertia{0, 0, 0};
  // A kinematic body that MovePosition / MoveRotation sent: its transform takes this pose
  // after the step.
  bool moved = false;
  Vector3 movedPosition{0.0f};
  Quaternion movedRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// A dynamic body that rides with what carries it: asleep, carried by code's moves of its
// parents, moved without waking anything or being simulated, and in the solver as still as
// the stretcher under it (no mass while it rides). Bullet's own wakes (a moving kinematic
// body it touches) pass it by; WorldState wakes it as Bullet wakes a sleeper (something
// awake and quick near it, code touching it), through Wake.
inline bool Riding(const btCollisionObject& body) { return body.getActivationState() == DISABLE_SIMULATION; }

// Wakes a body, riding or asleep, as Bullet's activate does (`force`: also a body that
// may not sleep otherwise). Code that pushes a body wakes it first: a riding one has no
// mass to take the push.
void Wake(btCollisionObject& body, bool force = false);

// Bullet's dispatcher, but for pairs that cannot have changed: a riding body against
// another riding one or against what carries it (anything kinematic) keeps its contacts.
class RideDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if ((Riding(*a) && (Riding(*b) || b->isStaticOrKinematicObject())) ||
        (Riding(*b) && a->isStaticOrKinematicObject())) {
      return false;
    }
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// Bullet's world with exactly `substeps` equal steps per physics step.
class SteppedWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  // Kinematic objects take their velocity from their whole move over `dt`; forces act
  // over all of it.
  void Step(btScalar dt, int substeps);
};

// Everything behind PhysicsWorld: the Bullet world and the slots of the components in it.
struct WorldState {
  explicit WorldState(Scene& scene);
  ~WorldState();
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;

  // Component entry points.
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);
  void BodyRebuild(Rigidbody& rigidbody);   // kinematic flag changed
  void BodySettings(Rigidbody& rigidbody);  // mass, drag, gravity, constraints changed

  // Brings the world up to date with the scene (new, changed and moved components).
  void Sync();
  // Sync, unless nothing changed since the last one: before every query and move.
  void SyncIfChanged();
  bool Synced() const;
  void MarkSynced();  // the scene's changes so far are in the world
  // A collider's own object (static, trigger, controller), built or placed anew. A
  // teleport leaves a kinematic object no velocity from the move.
  void BuildOwnObject(ColliderSlot& slot);
  void PlaceOwnObject(ColliderSlot& slot, bool teleport);
  void Step(float dt);
  void SetLayers(const LayerMatrix& layers);
  void SetSettings(const PhysicsSettings& settings);
  // After a reload cleared the scene: a fresh Bullet world, so that no pair cache, solver
  // or broadphase state of the last scene steers the next one.
  void Restart();

  // The collider a manifold's side stands for (a compound's child by its index).
  static ColliderSlot* ColliderOf(const btCollisionObject& object, const btManifoldPoint& point,
                                  bool first);
  static ColliderSlot* ColliderOf(const btCollisionObject& object, int childIndex);
  bool PairWanted(const ObjectOwner& a, const ObjectOwner& b) const;
  // Whether the two colliders a contact point joins collide: a body's parts keep their
  // own layers, which the pair filter, seeing whole bodies, cannot tell apart.
  bool PointWanted(const btPersistentManifold& manifold, const btManifoldPoint& point) const;

  // Bullet, in construction order; rebuilt by Restart.
  struct Bullet {
    explicit Bullet(const WorldState& state);
    ~Bullet();
    btDefaultCollisionConfiguration configuration;
    RideDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    StepSolver solver;
    SteppedWorld world;
    struct PairFilter final : btOverlapFilterCallback {
      const WorldState* state = nullptr;
      bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } pairFilter;
  };

  Scene& scene;
  std::unique_ptr<Bullet> bullet;
  btDiscreteDynamicsWorld* world = nullptr;  // bullet->world
  btCollisionDispatcher* dispatcher = nullptr;
  btEmptyShape emptyShape;

  LayerMatrix layers;
  PhysicsSettings settings;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;  // parents before children once sorted
  JointSolver joints{*this};
  ContactCollector contacts;
  uint32_t nextColliderId = 1;    // 0 never names a collider
  uint32_t nextCollisionGroup = 1;  // 0 is no group; never reused, also across reloads
  long steps = 0;
  uint64_t syncedChanges = ~uint64_t{0};  // the scene's transform changes at the last sync
  bool structureDirty = true;  // a component came, went or changed since the last sync
  bool ownersDirty = false;  // a body came or went: colliders look for their body again
  bool orderDirty = false;   // bodies' depths changed: sort before writing poses
  bool filterDirty = false;  // the layer matrix changed: every pair is filtered again
  bool gravityDirty = false;
  bool anyRiding = false;              // some body rode in the last sync
  long syncs = 0;                      // Sync calls so far
  uint64_t syncsOutsideFrames = 0;     // of them, those made while the scene ran no frame
  int substep = 0;                     // of the step under way
  bool ridersJoined = false;           // bodies began to ride since the last step
  bool pairsPending = false;           // bodies woke from a ride since the last step

 private:
  void Clear();
  void ResolveOwner(ColliderSlot& slot);
  void Attach(ColliderSlot& slot, BodySlot* body);
  void SyncCollider(ColliderSlot& slot);
  void SyncBody(BodySlot& body);
  void SyncBodyTransform(BodySlot& body);
  void ApplyMove(BodySlot& body);  // a pending MovePosition / MoveRotation
  // False (nothing built) when the scale is zero on some axis.
  bool BuildShape(ColliderSlot& slot, const Vector3& scale);
  void RemoveOwnObject(ColliderSlot& slot);
  void BuildBody(BodySlot& body);
  void DropBody(BodySlot& body);  // removes it from Bullet, keeping its velocities
  void ApplySettings(BodySlot& body);
  void ApplyGravity();
  void TakeCarrier(BodySlot& body);
  void Carry(BodySlot& body, const btTransform& pose);
  void ClampAngularVelocities();
  static void BeforeSubstep(btDynamicsWorld* world, btScalar h);
  static void AfterSubstep(btDynamicsWorld* world, btScalar h);
  // A riding body's bounds in the broadphase after its carrier moved it by `move`.
  void PlaceRider(btRigidBody& body, const Vector3& move);
  // Riding bodies that something awake disturbs wake.
  void WakeRiders();
  // Drops the pairs between riding bodies, and gives bodies that woke from a ride theirs.
  void SettleRiderPairs();
  void WritePoses();
  void RefreshFilters();
  // Wakes every body whose bounds come near the object's, before it leaves the world or
  // changes how it collides, so that nothing stays asleep in the air above it. For a move
  // by code (`codeMove`), not those that code moves in the same sync, which go along.
  void WakeAround(const btCollisionObject& object, bool codeMove = false);
};

// The pose Bullet gives a collision object whose transform origin is at `position`, turned
// by `rotation`, with its centre `offset` away in the rotated frame.
btTransform CentrePose(const Vector3& position, const Quaternion& rotation, const Vector3& offset);

// A hash of every transform from `from` up to, not including, `stop` (null: the root),
// and of their versions: it changes whenever any of them moves, is re-parented or scaled.
uint64_t ChainSignature(const Transform* from, const Transform* stop = nullptr);

}  // namespace detail
}  // namespace engine
