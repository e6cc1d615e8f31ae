/*
 * Turns the timing of catches into stack slots. InjuredPerson's catch calls Join, and its delayed
 * drop calls Remove. Both work on one pending tween: Join cancels it and Remove restarts it, so
 * the list empties only after a pause or a full burst.
 */
#include "game/casualties/InjuredController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/common/Common.h"
#include "game/player/PlayerController.h"

void InjuredController::Awake() {
  const engine::GameObject& own = gameObject();
  if (!own.GetComponent<PlayerController>()) {
    engine::Log::Error("InjuredController on \"" + own.Name() +
                       "\": it belongs on the runner's own object, beside its PlayerController; here no catch "
                       "drops onto the stretcher");
    return;
  }
  std::vector<engine::Collider*> colliders;
  own.GetComponents(colliders);
  const bool catches = std::any_of(colliders.begin(), colliders.end(), [](const engine::Collider* c) { return c->IsTrigger(); });
  if (!catches) {
    engine::Log::Error("InjuredController on \"" + own.Name() +
                       "\": the runner's object has no trigger collider of its own, so nothing catches a casualty");
  }
}

void InjuredController::Start() { injureds.clear(); }

void InjuredController::OnDestroy() { _cacheTween.Kill(); }

int32_t InjuredController::Join(engine::Transform* injured) {
  _cacheTween.Kill();
  injureds.emplace_back(injured);
  // Searching from the front gives a casualty caught again its earlier slot, though its new entry
  // still lengthens the list.
  const auto first = std::find_if(injureds.begin(), injureds.end(),
                                  [injured](const engine::Ref<engine::Transform>& t) { return t.Get() == injured; });
  const auto slot = static_cast<int32_t>(first - injureds.begin());
  // The slot is taken before the list empties. A repeat catch can fill index 6 without ending the
  // burst, and the next newcomer then gets 7, hence >=.
  if (slot >= kLastSlot) injureds = {};
  return slot;
}

void InjuredController::Remove(engine::Transform* injured) {
  (void)injured;
  _cacheTween.Kill();
  // Counted now, not when the tween fires: three entries wait 0.1 * 3 + 0.2 = 0.5 s.
  const auto c = static_cast<float>(injureds.size());
  _cacheTween = Helper::Common::Invoke(*this, kEndPerCasualty * c + kEndAfter, [this] { injureds = {}; });
}
