#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::detail {

// Bullet's sequential impulse solver with a speed limit on pushing overlapping bodies
// apart.
//
// Bullet corrects a contact of depth d (a negative distance) at a speed of −d × erp / dt:
// erp2 for deep contacts when split impulses are on (the correction then moves the bodies
// without leaving them that velocity), erp otherwise. Before the contacts become solver
// rows, each contact deeper than the limit allows is made shallower so that this speed is
// at most the smaller maximum depenetration velocity of the two bodies (static objects
// have none). The true depth comes back at the next collision pass, so a deep overlap is
// worked off a limited distance per step.
class DepenetrationSolver final : public btSequentialImpulseConstraintSolver {
 public:
  // The limit of a collision object (units per second); objects without one are unlimited.
  using LimitOf = float (*)(const btCollisionObject& object);
  explicit DepenetrationSolver(LimitOf limitOf) : _limitOf(limitOf) {}

  // The distance a contact is brought up to so that it is corrected no faster than
  // `limit`; `distance` itself when it is already shallow enough.
  static float ClampedDistance(float distance, float limit, const btContactSolverInfo& info);

 protected:
  void convertContacts(btPersistentManifold** manifolds, int count,
                       const btContactSolverInfo& info) override;

 private:
  LimitOf _limitOf;
};

}  // namespace engine::detail
