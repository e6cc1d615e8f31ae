/*
 * Moves a capsule by sweeping it through Bullet's world; it returns a new centre and leaves the
 * world as it is. Move runs the horizontal part and then the vertical one, and both rely on Cast,
 * which filters what it meets through CastCallback and turns Bullet's hit fraction into a distance
 * that keeps the skin width. Horizontal slides along surfaces and may hand a low obstacle to
 * Climb, which tries three more casts. Move lends the caller's trigger list to Cast through
 * _passed, so two moves must not run on one object at the same time.
 */
#include "engine/physics/detail/CharacterMotion.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/WorldState.h"

namespace engine::detail {
namespace {

constexpr int kMaxSlides = 4;
// Shorter lengths count as no motion, which also keeps the divisions by a length away from zero.
constexpr float kTiny = 1e-5f;

// The nearest solid, colliding, not-self object whose surface faces the motion; surfaces
// the capsule only grazes or leaves (a floor under a sideways move) are not in the way.
// With `passes`, triggers it meets are listed there (with the fraction of the cast at
// which they are met) instead of stopping it.
struct CastCallback final : btCollisionWorld::ClosestConvexResultCallback {
  struct Pass {
    CharacterMotion::TriggerPass pass;
    float fraction = 0.0f;
  };

  // The two ends must differ, since their difference is normalized.
  CastCallback(const btVector3& from, const btVector3& to, const btCollisionObject& selfObject,
               const WorldState& world, int ownLayer, std::vector<Pass>* triggerPasses = nullptr)
      : ClosestConvexResultCallback(from, to),
        self(&selfObject),
        state(&world),
        layer(ownLayer),
        direction((to - from).normalized()),
        passes(triggerPasses) {}
  const btCollisionObject* self;
  const WorldState* state;
  int layer;
  btVector3 direction;
  std::vector<Pass>* passes;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    const auto* owner = static_cast<const ObjectOwner*>(object->getUserPointer());
    // Triggers get through only when there is a list for them, so addSingleResult may use `passes`
    // without a null test.
    if (!owner || !owner->solid || (owner->trigger && !passes)) return false;
    // This tests the object's layers as a whole; addSingleResult tests the layer of the part that
    // was hit.
    return state->layers.Collides(LayerMask{LayerBit(layer)}, owner->layers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
    const btVector3 normal =
        normalInWorld ? result.m_hitNormalLocal
                      : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    const auto* owner = static_cast<const ObjectOwner*>(result.m_hitCollisionObject->getUserPointer());
    if (owner->trigger) {
      passes->push_back({{result.m_hitCollisionObject, ToVec(result.m_hitPointLocal), ToVec(normal.normalized())},
                         result.m_hitFraction});
      // The closest fraction stays as it was, so a trigger never shortens the sweep.
      return m_closestHitFraction;
    }
    // A part of a body on a layer the capsule passes through.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    if (const ColliderSlot* part = WorldState::ColliderOf(*result.m_hitCollisionObject, child);
        part && !state->layers.Collides(layer, part->layer)) {
      return m_closestHitFraction;
    }
    // Moving along +x, a floor with normal (0, 1, 0) gives 0 and is ignored, while a wall with
    // normal (-1, 0, 0) gives -1 and stops the capsule.
    if (normal.dot(direction) > -1e-4f) return m_closestHitFraction;
    return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
  }
};

}  // namespace

CharacterMotion::Hit CharacterMotion::Cast(const Vector3& from, const Vector3& direction,
                                           float distance) const {
  Hit hit;
  hit.travel = distance;
  if (distance < kTiny) return hit;
  const float reach = distance + _params.skinWidth;
  const btVector3 a = ToBt(from);
  const btVector3 b = ToBt(from + direction * reach);
  std::vector<CastCallback::Pass> passes;
  CastCallback callback(a, b, _self, _state, _params.layer, _passed ? &passes : nullptr);
  const btTransform start(btQuaternion::getIdentity(), a);
  const btTransform end(btQuaternion::getIdentity(), b);
  _state.world->convexSweepTest(&_shape, start, end, callback);
  if (callback.hasHit()) {
    hit.hit = true;
    // With distance 1 and skin 0.08 the reach is 1.08; a hit at fraction 0.5 lies at 0.54 and
    // leaves 0.46 to travel. A hit nearer than the skin would give a negative value, so the clamp
    // holds the capsule in place instead of moving it back.
    hit.travel = std::clamp(callback.m_closestHitFraction * reach - _params.skinWidth, 0.0f, distance);
    hit.point = ToVec(callback.m_hitPointWorld);
    hit.normal = ToVec(callback.m_hitNormalWorld.normalized());
  }
  // The triggers met before the capsule stopped.
  for (const CastCallback::Pass& pass : passes) {
    // The sweep looks a skin width beyond the motion and may report a trigger that lies behind the
    // final hit, so the choice waits until the travel is known. With a travel of 0.46 and a reach
    // of 1.08, fraction 0.4 (0.432) is kept and 0.45 (0.486) is dropped.
    if (pass.fraction * reach <= hit.travel + kTiny) _passed->push_back(pass.pass);
  }
  return hit;
}

Vector3 CharacterMotion::Move(const Vector3& centre, const Vector3& motion, CollisionFlags& flags,
                              std::vector<TriggerPass>* passed) const {
  _passed = passed;
  Vector3 at = centre;
  const Vector3 across(motion.x, 0.0f, motion.z);
  if (glm::length(across) > kTiny) at = Horizontal(at, across, flags);
  if (std::abs(motion.y) > kTiny) at = Vertical(at, motion.y, flags);
  // The list belongs to the caller, so the pointer must not outlast this call.
  _passed = nullptr;
  return at;
}

Vector3 CharacterMotion::Horizontal(Vector3 at, const Vector3& motion, CollisionFlags& flags) const {
  Vector3 remaining = motion;
  Vector3 lastPlane(0.0f);
  bool climbed = false;
  for (int i = 0; i < kMaxSlides; ++i) {
    const float length = glm::length(remaining);
    if (length < kTiny) break;
    const Vector3 direction = remaining / length;
    const Hit hit = Cast(at, direction, length);
    at += direction * hit.travel;
    if (!hit.hit) break;
    Vector3 rest = direction * (length - hit.travel);
    const bool walkable = Walkable(hit.normal);
    // The normal points toward the capsule, and one cosine serves for floors and ceilings. At
    // 0.707, a normal.y of 0.8 gives Below, -0.8 gives Above and 0.2 gives Sides.
    flags |= walkable ? CollisionFlags::Below
                      : (hit.normal.y <= -_params.slopeCos ? CollisionFlags::Above : CollisionFlags::Sides);

    // With the feet at 0 and an offset of 0.3, a hit at height 0.25 is tried as a step and one at
    // 0.4 is not.
    if (!walkable && !climbed && _params.stepOffset > 0.0f &&
        hit.point.y <= Feet(at) + _params.stepOffset + 1e-4f) {
      // Set before the attempt, so a failed climb is not tried again in this move.
      climbed = true;
      Vector3 stepped;
      if (Climb(at, Vector3(rest.x, 0.0f, rest.z), stepped)) {
        at = stepped;
        // Climb has already used the rest of the motion; whatever it could not cover is dropped.
        break;
      }
    }

    // Slide: along a walkable surface's plane; along a wall's horizontal line.
    Vector3 plane = hit.normal;
    if (!walkable) {
      // Without this, sliding along a steep slope's tilted plane would lift the capsule up it. A
      // surface facing almost straight down or up has no horizontal direction left and ends the
      // move.
      plane.y = 0.0f;
      if (glm::length(plane) < 1e-4f) break;
      plane = glm::normalize(plane);
    }
    // Takes out the part that runs into the surface: a rest of (1, 0, 1) against normal (-1, 0, 0)
    // becomes (0, 0, 1).
    rest -= plane * glm::dot(rest, plane);
    if (glm::length(lastPlane) > 0.0f && glm::dot(rest, lastPlane) < 0.0f) {
      // Pushed back into the previous surface: only the crease between the two is free.
      const Vector3 crease = glm::cross(lastPlane, plane);
      // Two upright walls meet in a vertical crease, so a horizontal rest projects to zero and the
      // capsule stops in the corner instead of jittering between them. Nearly parallel planes have
      // no usable crease.
      const float creaseLength = glm::length(crease);
      if (creaseLength < 1e-4f) break;
      const Vector3 along = crease / creaseLength;
      rest = along * glm::dot(rest, along);
    }
    lastPlane = plane;
    remaining = rest;
  }
  return at;
}

// Writes `result` only on success, so a refused step leaves the caller's position alone.
bool CharacterMotion::Climb(const Vector3& at, const Vector3& across, Vector3& result) const {
  const float length = glm::length(across);
  if (length < kTiny) return false;
  const Vector3 up(0.0f, 1.0f, 0.0f);
  // A low ceiling shortens the rise, and the later casts work with what is left of it.
  const float rise = Cast(at, up, _params.stepOffset).travel;
  if (rise < 1e-3f) return false;
  const Vector3 raised = at + up * rise;

  const Vector3 direction = across / length;
  const Hit side = Cast(raised, direction, length);
  // The threshold shrinks with the length, so that a motion shorter than 1e-3 can still succeed
  // when it is covered in full.
  if (side.hit && side.travel < std::min(1e-3f, length)) return false;  // blocked up there too
  const Vector3 over = raised + direction * side.travel;

  // Going down by no more than the rise means the capsule never ends below its starting height; a
  // drop beyond the step is left to the vertical part.
  const Hit down = Cast(over, -up, rise);
  const Vector3 landed = over - up * down.travel;
  // The round bottom resting on an edge gives a slanted normal even when the top is flat, so the
  // ground under the centre gets a say as well.
  if (down.hit && !Walkable(down.normal) && !StandsOver(landed)) return false;
  result = landed;
  return true;
}

bool CharacterMotion::StandsOver(const Vector3& centre) const {
  struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& from, const btVector3& to, const CastCallback& casts)
        : ClosestRayResultCallback(from, to), filter(casts) {}
    const CastCallback& filter;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.needsCollision(proxy); }
  };
  const btVector3 from = ToBt(centre);
  // The ray starts at the centre, so it must first cover the half height: with the defaults it is
  // 1 + 0.3 + 0.08 = 1.38 long.
  const btVector3 to = ToBt(centre - Vector3(0.0f, _params.halfHeight + _params.stepOffset + _params.skinWidth, 0.0f));
  // Built without a pass list, so the ray ignores triggers.
  const CastCallback filter(from, to, _self, _state, _params.layer);
  Ray ray(from, to, filter);
  _state.world->rayTest(from, to, ray);
  return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= _params.slopeCos;
}

Vector3 CharacterMotion::Vertical(Vector3 at, float dy, CollisionFlags& flags) const {
  const Vector3 direction(0.0f, dy > 0.0f ? 1.0f : -1.0f, 0.0f);
  const Hit hit = Cast(at, direction, std::abs(dy));
  at += direction * hit.travel;
  if (!hit.hit) return at;
  // Coming down on a surface too steep to walk on gives Sides, so it is not reported as ground.
  if (dy > 0.0f) flags |= CollisionFlags::Above;
  else flags |= Walkable(hit.normal) ? CollisionFlags::Below : CollisionFlags::Sides;
  return at;
}

}  // namespace engine::detail
