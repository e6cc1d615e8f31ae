/*
 * Turns a layer-matched trigger contact into a timed speed change on the scene's runner and a
 * shrink tween on the gate itself.
 */
#include "game/hazards/ObstacleSpeedUp.h"

#include "engine/physics/Collider.h"
#include "engine/scene/TransformTweens.h"
#include "game/common/Common.h"
#include "game/player/PlayerController.h"

void ObstacleSpeedUp::Fields(engine::FieldVisitor& v) {
  v("layer", layer);
  // Nothing here divides by `force`, and the duration is a field of its own, so the range can
  // reach zero.
  v("force", force, engine::Range{0.0f, 100.0f});
  v("time", time, engine::Range{0.0f, 60.0f});
}

void ObstacleSpeedUp::Start() {
  if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>()) collider->SetTrigger(true);
}

void ObstacleSpeedUp::OnEnter(engine::GameObject& other) {
  if (!Helper::Common::CompareLayer(other.Layer(), layer.bits)) return;
  if (PlayerController* runner = PlayerController::instance(scene())) runner->SpeedUp(force, time);
  // The gate shrinks even when the scene has no runner to speed up.
  engine::TweenScale(*this, transform(), 0.0f, kShrinkSeconds);
}

void ObstacleSpeedUp::OnTriggerEnter(engine::Collider& other) { OnEnter(other.gameObject()); }
