/*
 * Makes one set of splash objects available to the scene: waking publishes the component,
 * destruction withdraws it, and in between CallWater places and shows the objects and schedules
 * CloseWater to hide them.
 */
#include "game/casualties/ParticleController.h"

#include "engine/scene/FieldVisitor.h"
#include "game/common/Common.h"
#include "game/common/GameServices.h"

ParticleController* ParticleController::instance(const engine::Scene& scene) {
  return GameServices::Get<ParticleController>(scene);
}

void ParticleController::Fields(engine::FieldVisitor& v) { v("water", water); }

void ParticleController::Awake() { GameServices::Of(scene()).Publish(*this); }

void ParticleController::OnDestroy() {
  GameServices::Withdraw(scene(), *this);
}

void ParticleController::CallWater(const engine::Vector3& position) {
  for (const engine::Ref<engine::GameObject>& ref : water) {
    engine::GameObject* splash = ref.Get();
    // An entry whose object has gone is skipped; the others still show.
    if (!splash) continue;
    splash->transform().SetPosition(position);
    splash->SetActive(true);
  }
  // Calls at 0 s and 1 s close at 1.7 s and 2.7 s, so the second splash shows for only 0.7 s.
  Helper::Common::Invoke(*this, kShowSeconds, [this] { CloseWater(); });
  splashed.Invoke(position);
}

void ParticleController::CloseWater() {
  for (const engine::Ref<engine::GameObject>& ref : water) {
    if (engine::GameObject* splash = ref.Get()) splash->SetActive(false);
  }
}
