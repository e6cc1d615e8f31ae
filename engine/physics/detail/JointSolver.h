#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Joint;
class Rigidbody;
class SpringJoint;

namespace detail {

struct BodySlot;
struct WorldState;

// A joint in the world: a Bullet constraint between two bodies (the connected one first,
// or Bullet's fixed body), or a spring that pushes and pulls by forces.
struct JointSlot {
  Joint* joint = nullptr;         // a constraint joint, or
  SpringJoint* spring = nullptr;  // a spring
  size_t index = 0;               // in JointSolver's list
  BodySlot* own = nullptr;        // the bodies it holds while its constraint is built
  BodySlot* connected = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  // The rest, taken when the joint first holds its bodies: the joint's frame in its own
  // object's frame (unscaled, its origin at the scaled anchor), and the same frame in the
  // connected object's frame (or the world's).
  bool rested = false;
  bool restedToWorld = false;     // taken with no connected body
  Ref<Rigidbody> restedWith;      // the connected body it was taken with
  btTransform restOwn;
  btTransform restConnected;
  // The same frames in the bodies' centre-of-mass frames, as the constraint has them.
  btTransform frameOwn;
  btTransform frameConnected;
};

// The world's joints: builds the constraints of the joints whose bodies are both in the
// world, lets them go before a body's Bullet object is rebuilt, drives their motors, breaks
// them, and applies the springs' forces.
class JointSolver {
 public:
  explicit JointSolver(WorldState& state) : _state(state) {}
  JointSolver(const JointSolver&) = delete;
  JointSolver& operator=(const JointSolver&) = delete;

  void Add(Joint& joint);
  void Remove(Joint& joint);
  void Add(SpringJoint& spring);
  void Remove(SpringJoint& spring);
  // Before a body's Bullet object goes: the constraints on it go first, keeping their rest.
  void BodyDropped(const BodySlot& body);
  // Every constraint out of Bullet and every slot gone (the world is cleared).
  void Clear();

  // At the end of a sync: constraints for the joints whose bodies are both built.
  void Build();
  // Before the step: the springs' forces, and each joint's limits and settings as its
  // fields have them now.
  void Prepare();
  // Each substep of `h` seconds, before Bullet integrates: the motors' turns.
  void Drive(float h);
  // After the step: the joints' forces, and those that broke let their bodies go.
  void AfterStep(float dt);
  // After the contacts: the broken joints' events, from a moved-out list.
  void DispatchBreaks();

  static bool Holds(const JointSlot& slot) { return slot.constraint != nullptr; }
  static Quaternion RotationOf(const JointSlot& slot);
  size_t ConstraintCount() const;

 private:
  void Take(JointSlot& slot, BodySlot& own, BodySlot* connected);
  void Let(JointSlot& slot);
  void Configure(JointSlot& slot);
  void ApplySpring(SpringJoint& joint);
  void Erase(JointSlot& slot);

  WorldState& _state;
  std::vector<std::unique_ptr<JointSlot>> _slots;
  std::vector<Ref<Joint>> _broken;  // since the last dispatch
};

}  // namespace detail
}  // namespace engine
