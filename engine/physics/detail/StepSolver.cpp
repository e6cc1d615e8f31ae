#include "engine/physics/detail/StepSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/WorldState.h"

namespace engine::detail {
namespace {

const ObjectOwner* OwnerOf(const btCollisionObject& object) {
  return static_cast<const ObjectOwner*>(object.getUserPointer());
}

float LimitOf(const btCollisionObject& object) {
  const ObjectOwner* owner = OwnerOf(object);
  return owner ? owner->maxDepenetration : std::numeric_limits<float>::infinity();
}

const ObjectOwner* CarriedOwner(const btCollisionObject* object) {
  if (!object) return nullptr;
  const ObjectOwner* owner = OwnerOf(*object);
  return owner && owner->carried ? owner : nullptr;
}

}  // namespace

float StepSolver::ClampedDistance(float distance, float limit, const btContactSolverInfo& info) {
  const float dt = info.m_timeStep;
  // Which rate Bullet applies to a contact at distance d (see setupContactConstraint).
  const auto erpAt = [&](float d) {
    const float penetration = d + info.m_linearSlop;
    return (info.m_splitImpulse && penetration <= info.m_splitImpulsePenetrationThreshold)
               ? info.m_erp2
               : info.m_erp;
  };
  const auto speed = [&](float d) { return -(d + info.m_linearSlop) * erpAt(d) / dt; };
  if (distance >= 0.0f || speed(distance) <= limit) return distance;
  float clamped = -limit * dt / erpAt(distance) - info.m_linearSlop;
  // Bringing a deep contact up may cross into the other rate's range.
  if (speed(clamped) > limit) clamped = -limit * dt / erpAt(clamped) - info.m_linearSlop;
  return std::max(clamped, distance);
}

void StepSolver::convertBodies(btCollisionObject** bodies, int count, const btContactSolverInfo& info) {
  // Joint rows read the bodies' own velocities and contact rows the solver's copies, so
  // both carry the carrier's share.
  for (int i = 0; i < count; ++i) {
    const ObjectOwner* owner = CarriedOwner(bodies[i]);
    btRigidBody* body = btRigidBody::upcast(bodies[i]);
    if (!owner || !body) continue;
    body->setLinearVelocity(body->getLinearVelocity() + owner->carriedLinear);
    body->setAngularVelocity(body->getAngularVelocity() + owner->carriedAngular);
  }
  btSequentialImpulseConstraintSolver::convertBodies(bodies, count, info);
}

void StepSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                 const btContactSolverInfo& info) {
  // No contact at or above this distance can be corrected faster than a limit, whatever
  // the rate; most contacts leave the depth loop at this test.
  const float fastestRate = std::max(info.m_erp, info.m_erp2);
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* manifold = manifolds[i];
    for (int p = manifold->getNumContacts() - 1; p >= 0; --p) {
      btManifoldPoint& point = manifold->getContactPoint(p);
      if (!_state.PointWanted(*manifold, point)) {
        manifold->removeContactPoint(p);
        continue;
      }
      // Each point joins two colliders (a compound's parts apart), whose materials meet.
      const ColliderSlot* a = WorldState::ColliderOf(*manifold->getBody0(), point, true);
      const ColliderSlot* b = WorldState::ColliderOf(*manifold->getBody1(), point, false);
      if (!a || !b) continue;
      const PhysicsMaterial& ma = a->collider->Material();
      const PhysicsMaterial& mb = b->collider->Material();
      point.m_combinedFriction = PhysicsMaterial::Combine(ma.friction, ma.frictionCombine, mb.friction, mb.frictionCombine);
      point.m_combinedRestitution =
          PhysicsMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    }
    const float limit =
        std::min(LimitOf(*manifold->getBody0()), LimitOf(*manifold->getBody1()));
    if (!std::isfinite(limit)) continue;
    const float safe = -limit * info.m_timeStep / fastestRate - info.m_linearSlop;
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      btManifoldPoint& point = manifold->getContactPoint(p);
      if (point.m_distance1 >= safe) continue;
      point.m_distance1 = ClampedDistance(point.m_distance1, limit, info);
    }
  }
  btSequentialImpulseConstraintSolver::convertContacts(manifolds, count, info);
}

btScalar StepSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int count,
                                                   const btContactSolverInfo& info) {
  // Before the solved velocities are written back: what is left is the body's own.
  for (int i = 0; i < m_tmpSolverBodyPool.size(); ++i) {
    btSolverBody& solverBody = m_tmpSolverBodyPool[i];
    const ObjectOwner* owner = CarriedOwner(solverBody.m_originalBody);
    if (!owner || solverBody.m_originalBody->isStaticOrKinematicObject()) continue;
    solverBody.m_linearVelocity -= owner->carriedLinear;
    solverBody.m_angularVelocity -= owner->carriedAngular;
  }
  return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, count, info);
}

}  // namespace engine::detail
