/*
 * Filters trigger contacts by layer, then passes the hit to the scene's runner and starts the
 * barrier's shrink tween.
 */
#include "game/hazards/ObstacleHitBack.h"

#include "engine/physics/Collider.h"
#include "engine/scene/TransformTweens.h"
#include "game/common/Common.h"
#include "game/player/PlayerController.h"

void ObstacleHitBack::Fields(engine::FieldVisitor& v) {
  v("layer", layer);
  // The lower bound keeps the 1.5 ÷ `force` duration finite: at 0.25 the push lasts 6 seconds.
  v("force", force, engine::Range{0.25f, 100.0f});
}

void ObstacleHitBack::Start() {
  if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>()) collider->SetTrigger(true);
}

void ObstacleHitBack::OnEnter(engine::GameObject& other) {
  if (!Helper::Common::CompareLayer(other.Layer(), layer.bits)) return;
  if (PlayerController* runner = PlayerController::instance(scene())) runner->HitBack(force, kTime);
  // Outside the runner check, so it starts even when the scene has no runner.
  engine::TweenScale(*this, transform(), 0.0f, kShrinkSeconds);
}

void ObstacleHitBack::OnTriggerEnter(engine::Collider& other) { OnEnter(other.gameObject()); }
