/*
 * Shows and hides one shared set of splash objects, which callers reach through `instance`.
 */
#include "game/casualties/ParticleController.h"

#include "game/common/Common.h"

void ParticleController::Fields(engine::FieldVisitor& v) { v("water", water); }

void ParticleController::Awake() { instance = this; }

void ParticleController::OnDestroy() {
  // If another component has since taken over `instance`, destroying this one must not clear it.
  if (instance == this) instance = nullptr;
}

void ParticleController::CallWater(const engine::Vector3& position) {
  for (const engine::Ref<engine::GameObject>& ref : water) {
    engine::GameObject* splash = ref.Get();
    if (!splash) continue;
    splash->transform().SetPosition(position);
    splash->SetActive(true);
  }
  // With calls at 0 s and 1 s, the first close hides the second splash after 0.7 s.
  Helper::Common::Invoke(*this, kShowSeconds, [this] { CloseWater(); });
}

void ParticleController::CloseWater() {
  for (const engine::Ref<engine::GameObject>& ref : water) {
    if (engine::GameObject* splash = ref.Get()) splash->SetActive(false);
  }
}
