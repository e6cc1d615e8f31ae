#pragma once

// Private to engine/physics's sources: it includes Bullet. Never include it from a header.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

class CharacterController;
class Collider;

namespace detail {

struct WorldState;

// What asks the world where things are: rays, overlaps and character moves. Each first
// brings the world up to date with the scene when anything changed since the last sync,
// so that it sees colliders created or moved this frame.
class WorldQueries {
 public:
  explicit WorldQueries(WorldState& state) : _state(state) {}

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
               LayerMask mask, QueryTriggers triggers) const;
  // `out` is cleared first, then lists the colliders in id order.
  void Overlap(btCollisionShape& shape, const btTransform& pose, std::vector<Collider*>& out,
               LayerMask mask, QueryTriggers triggers) const;
  // Moves the controller by `motion` as far as the world lets it (CharacterMotion), and
  // notes the triggers it passed for the next step's contacts.
  CollisionFlags Move(CharacterController& controller, const Vector3& motion) const;

 private:
  WorldState& _state;
};

}  // namespace detail
}  // namespace engine
