#pragma once

#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/casualties/InjuredPerson.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/hazards/ObstacleHitBack.h"
#include "game/hazards/ObstacleSwitchToSky.h"
#include "game/player/PlayerController.h"

namespace testing_support {

// What of a level's obstacles a runner should keep out of: whatever is solid, barriers
// that knock it back, and water while the stretcher carries anything.
inline bool Hurts(const engine::Collider& collider, bool carrying) {
  const engine::GameObject& object = collider.gameObject();
  if (object.GetComponentInParent<ObstacleHitBack>()) return true;
  if (object.GetComponentInParent<ObstacleSwitchToSky>()) return carrying;
  return !collider.IsTrigger();
}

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

// Whether anything that hurts on those layers is inside the running runner's trigger (what
// the hazards feel it by) now; `carrying`: whether the stretcher carried anything before
// this frame (water empties it in the step it is touched).
inline bool RunnerInHarm(engine::Scene& scene, engine::LayerMask mask, bool carrying) {
  const PlayerController* runner = PlayerController::instance(scene);
  if (!runner || !runner->running) return false;
  const engine::BoxCollider* trigger = runner->gameObject().GetComponent<engine::BoxCollider>();
  if (!trigger) return false;
  const engine::ColliderShape shape = trigger->Shape();
  std::vector<engine::Collider*> hits;
  engine::PhysicsWorld::Of(scene).OverlapBox(runner->transform().TransformPoint(shape.center), shape.size * 0.5f,
                                             runner->transform().Rotation(), hits, mask,
                                             engine::QueryTriggers::Collide);
  for (const engine::Collider* hit : hits) {
    if (Hurts(*hit, carrying)) return true;
  }
  return false;
}

// Whether the runner carries anything now.
inline bool Carrying(const engine::Scene& scene) {
  const PlayerController* runner = PlayerController::instance(scene);
  return runner && runner->InjuredCount() > 0;
}

}  // namespace testing_support
