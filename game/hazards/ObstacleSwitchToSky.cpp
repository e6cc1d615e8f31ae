/*
 * Answers a layer-matched trigger contact by telling the runner to throw its casualties and the
 * particle controller to show a splash beside the trap.
 */
#include "game/hazards/ObstacleSwitchToSky.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "game/casualties/ParticleController.h"
#include "game/player/PlayerController.h"

void ObstacleSwitchToSky::Fields(engine::FieldVisitor& v) { v("layer", layer); }

engine::Vector3 ObstacleSwitchToSky::SplashPoint(const engine::Vector3& trap) {
  // The trap's own height is ignored: a trap at (2, 0, 10) gives (1.85, 1.2, 10).
  return {trap.x - kSplashLeft, kSplashHeight, trap.z};
}

void ObstacleSwitchToSky::Start() {
  if (engine::Collider* collider = gameObject().GetComponent<engine::Collider>()) collider->SetTrigger(true);
}

void ObstacleSwitchToSky::OnTriggerEnter(engine::Collider& other) {
  if (!layer.Contains(other.gameObject().Layer())) return;
  if (PlayerController* runner = PlayerController::instance(scene())) runner->ThrowToSky();
  // Looked up apart from the runner, so a scene lacking one still gets the other's effect.
  if (ParticleController* splash = ParticleController::instance(scene())) {
    splash->CallWater(SplashPoint(transform().Position()));
  }
}
