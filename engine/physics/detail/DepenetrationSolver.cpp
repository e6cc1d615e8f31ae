#include "engine/physics/detail/DepenetrationSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {

float DepenetrationSolver::ClampedDistance(float distance, float limit,
                                           const btContactSolverInfo& info) {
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

void DepenetrationSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                          const btContactSolverInfo& info) {
  // No contact at or above this distance can be corrected faster than `limit`, whatever
  // the rate; most contacts leave the loop at this test.
  const float fastestRate = std::max(info.m_erp, info.m_erp2);
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* manifold = manifolds[i];
    const float limit =
        std::min(_limitOf(*manifold->getBody0()), _limitOf(*manifold->getBody1()));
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

}  // namespace engine::detail
