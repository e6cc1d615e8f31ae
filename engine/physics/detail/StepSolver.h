#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::detail {

struct WorldState;

// Bullet's sequential impulse solver with three changes that the world needs:
//
// 1. Contact points between two colliders whose layers do not collide are dropped (the
//    pair filter sees whole bodies; a compound body's parts keep their own layers), and
//    each point's friction and bounce come from the two colliders' materials.
// 2. A speed limit on pushing overlapping bodies apart. Bullet corrects a contact of depth
//    d (a negative distance) at a speed of −d × erp / dt: erp2 for deep contacts when split
//    impulses are on (the correction then moves the bodies without leaving them that
//    velocity), erp otherwise. Before the contacts become solver rows, each contact deeper
//    than the limit allows is made shallower so that this speed is at most the smaller
//    maximum depenetration velocity of the two bodies (static objects have none). The
//    true depth comes back at the next collision pass, so a deep overlap is worked off a
//    limited distance per step.
// 3. A body that code carried this step (its parent moved) has already been moved to its
//    new place; inside the solver it also moves with its carrier's velocity, which is taken
//    off again before the velocities are written back. So a kinematic tray that travels with
//    the same parent (at the same velocity) holds it without dragging it a second time, and
//    joints and contacts among carried bodies see them at rest relative to each other.
class StepSolver final : public btSequentialImpulseConstraintSolver {
 public:
  explicit StepSolver(const WorldState& state) : _state(state) {}

  // The distance a contact is brought up to so that it is corrected no faster than
  // `limit`; `distance` itself when it is already shallow enough.
  static float ClampedDistance(float distance, float limit, const btContactSolverInfo& info);

 protected:
  void convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) override;
  void convertContacts(btPersistentManifold** manifolds, int count,
                       const btContactSolverInfo& info) override;
  btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int count,
                                         const btContactSolverInfo& info) override;

 private:
  const WorldState& _state;
};

}  // namespace engine::detail
