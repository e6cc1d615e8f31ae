/*
 * Ray and overlap queries hand Bullet a callback that filters whole objects by owner first, then
 * maps each reported hit to a collider and tests that collider's layer. A character move instead
 * runs CharacterMotion on the controller's capsule, then writes the reached position to both the
 * transform and the Bullet object. Each entry point syncs the world before it reads any pose. The
 * three share WorldState, whose sync marks a move must also keep in step.
 */
#include "engine/physics/detail/WorldQueries.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/CharacterMotion.h"
#include "engine/physics/detail/WorldState.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine::detail {

CollisionFlags WorldQueries::Move(CharacterController& controller, const Vector3& motion) const {
  ColliderSlot* slot = controller._slot;
  if (!slot || !controller.IsActiveAndEnabled()) return CollisionFlags::None;
  // Colliders created or moved since the last step stand in the way of this move.
  _state.SyncIfChanged();
  const bool wasSynced = _state.Synced();
  Transform& t = controller.transform();
  if (!slot->built || !SameScale(t.LossyScale(), slot->scale)) _state.BuildOwnObject(*slot);

  // The offset is already scaled, so it needs only the turn. Motion is worked out at the capsule's
  // centre, and the same offset is taken off again at the end.
  const Vector3 centreOffset = t.Rotation() * slot->offset;
  const Vector3 start = t.Position() + centreOffset;
  CollisionFlags flags = CollisionFlags::None;
  Vector3 end = start + motion;  // a controller of no size is out of the world: nothing stops it
  if (slot->inWorld) {
    const auto& capsule = static_cast<const btCapsuleShape&>(*slot->shape);
    CharacterMotion::Params params;
    params.radius = capsule.getRadius();
    // Bullet's half height leaves out the round caps: radius 0.5 and height 2 give 0.5 from
    // Bullet, and 1.0 here.
    params.halfHeight = capsule.getHalfHeight() + capsule.getRadius();
    params.stepOffset = controller._stepOffset;
    params.skinWidth = controller._skinWidth;
    params.slopeCos = std::cos(glm::radians(controller._slopeLimit));
    params.layer = controller.gameObject().Layer();
    std::vector<CharacterMotion::TriggerPass> passed;
    const CharacterMotion mover(_state, *slot->object, capsule, params);
    end = mover.Move(start, motion, flags, &passed);
    for (const CharacterMotion::TriggerPass& pass : passed) {
      // Triggers have objects of their own, so no child index is needed to find the collider.
      ColliderSlot* trigger = WorldState::ColliderOf(*pass.object, -1);
      if (trigger && _state.PairWanted(slot->owner, trigger->owner)) {
        _state.contacts.AddPass(*slot, *trigger, pass.point, pass.normal);
      }
    }
  }

  t.SetPosition(end - centreOffset);
  // Placed as a teleport, so Bullet derives no velocity from the move. The signature stored next
  // keeps the following sync from placing the capsule again.
  _state.PlaceOwnObject(*slot, true);
  slot->signature = ChainSignature(&t);
  if (wasSynced) _state.MarkSynced();  // its own move is in the world already
  const float dt = controller.scene().time().deltaTime;
  // Measured from the distance covered, not the motion asked for: 0.1 units covered in 0.02 s
  // gives 5, even if 0.5 was asked. A later move in the same frame overwrites it.
  controller._velocity = dt > 0.0f ? (end - start) / dt : Vector3(0.0f);
  controller._flags = flags;
  return flags;
}

// ---------------------------------------------------------------------------------------
// Queries

namespace {

// Layers are not tested here, because the parts of a compound body can differ in layer. A body
// without parts is not solid and is skipped.
bool Wanted(const ObjectOwner* owner, QueryTriggers triggers) {
  return owner && owner->solid && (!owner->trigger || triggers == QueryTriggers::Collide);
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask layerMask,
              QueryTriggers queryTriggers)
      : ClosestRayResultCallback(from, to), mask(layerMask), triggers(queryTriggers) {}
  LayerMask mask;
  QueryTriggers triggers;
  ColliderSlot* slot = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return Wanted(static_cast<const ObjectOwner*>(object->getUserPointer()), triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // For a compound shape Bullet puts the child's index in the triangle index; a plain shape may
    // bring no shape info.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* hit = WorldState::ColliderOf(*result.m_collisionObject, child);
    // Returning the fraction unchanged keeps the ray at its current length, so a masked-out hit at
    // 0.2 does not hide a wanted one at 0.6.
    if (!hit || !mask.Contains(hit->layer)) return m_closestHitFraction;
    slot = hit;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  LayerMask mask;
  QueryTriggers triggers = QueryTriggers::Ignore;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object != probe &&
           Wanted(static_cast<const ObjectOwner*>(object->getUserPointer()), triggers);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    // Bullet also reports points that are near but still apart; exact touching, at distance 0,
    // counts as overlap.
    if (point.getDistance() > 0.0f) return 0;
    // The probe can be on either side of the pair, and the child index must come from the other
    // side.
    const bool probeIsA = a->getCollisionObject() == probe;
    const btCollisionObject& other = *(probeIsA ? b : a)->getCollisionObject();
    ColliderSlot* hit = WorldState::ColliderOf(other, probeIsA ? indexB : indexA);
    if (hit && mask.Contains(hit->layer)) out->push_back(hit->collider);
    return 0;
  }
};

}  // namespace

bool WorldQueries::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggers triggers) const {
  _state.SyncIfChanged();
  const float length = glm::length(direction);
  // The negated comparison also refuses a NaN distance, while infinity passes and is capped below.
  // On failure the hit is left as it was.
  if (!Finite(origin) || !std::isfinite(length) || length <= 0.0f || !(maxDistance > 0.0f)) return false;
  // Bullet's rays are segments; a very long one keeps float precision at the far end.
  const float reach = std::min(maxDistance, 1.0e5f);
  const Vector3 to = origin + direction / length * reach;
  RayCallback callback(ToBt(origin), ToBt(to), mask, triggers);
  _state.world->rayTest(ToBt(origin), ToBt(to), callback);
  if (!callback.hasHit() || !callback.slot) return false;
  hit.collider = callback.slot->collider;
  hit.rigidbody = callback.slot->body ? callback.slot->body->rigidbody : nullptr;
  hit.point = ToVec(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToVec(callback.m_hitNormalWorld));
  // The fraction is of the capped reach, so 0.25 of 20 is 5 units, whatever the length of the
  // direction.
  hit.distance = callback.m_closestHitFraction * reach;
  return true;
}

void WorldQueries::Overlap(btCollisionShape& shape, const btTransform& pose,
                           std::vector<Collider*>& out, LayerMask mask, QueryTriggers triggers) const {
  out.clear();
  _state.SyncIfChanged();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCallback callback;
  callback.probe = &probe;
  callback.mask = mask;
  callback.triggers = triggers;
  callback.out = &out;
  _state.world->contactTest(&probe, callback);
  // A collider is listed once per contact point. Sorting brings its repeats together, which unique
  // needs since it drops only neighbours.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->Id() < b->Id(); });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace engine::detail
