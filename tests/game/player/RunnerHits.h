#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/casualties/InjuredPerson.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/player/PlayerController.h"

namespace testing_support {

// What of a level's obstacles a runner should keep out of: whatever is solid.
inline bool Hurts(const engine::Collider& collider) { return !collider.IsTrigger(); }

// The layers of the level's obstacles (the casualties among them left out).
inline engine::LayerMask ObstacleLayers(engine::Scene& scene) {
  engine::LayerMask mask;
  const ObstacleGenerator* placer = scene.FindObjectOfType<ObstacleGenerator>();
  if (!placer) return mask;
  placer->transform().ForEachDescendant([&](engine::Transform& t) {
    if (t.gameObject().GetComponentInParent<InjuredPerson>()) return;
    if (t.gameObject().GetComponent<engine::Collider>()) mask.bits |= 1u << t.gameObject().Layer();
  });
  return mask;
}

// Whether the running runner's body (behind its origin, where the stretcher is) is inside
// something that hurts on those layers now.
inline bool RunnerInHarm(engine::Scene& scene, engine::LayerMask mask) {
  const PlayerController* runner = PlayerController::instance.Get();
  if (!runner || !runner->running) return false;
  std::vector<engine::Collider*> hits;
  engine::PhysicsWorld::Of(scene).OverlapBox(runner->transform().TransformPoint({0, 1, -0.6f}),
                                             {0.35f, 0.8f, 1.2f}, runner->transform().Rotation(), hits, mask,
                                             engine::QueryTriggers::Collide);
  for (const engine::Collider* hit : hits) {
    if (Hurts(*hit)) return true;
  }
  return false;
}

}  // namespace testing_support
