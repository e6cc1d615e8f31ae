#include "game/casualties/InjuredController.h"

#include <algorithm>

#include "game/common/Common.h"

void InjuredController::Start() { injureds.clear(); }

void InjuredController::OnDestroy() { _cacheTween.Kill(); }

int32_t InjuredController::Join(engine::Transform* injured) {
  _cacheTween.Kill();
  injureds.emplace_back(injured);
  const auto first = std::find_if(injureds.begin(), injureds.end(),
                                  [injured](const engine::Ref<engine::Transform>& t) { return t.Get() == injured; });
  const auto slot = static_cast<int32_t>(first - injureds.begin());
  if (slot >= kLastSlot) injureds = {};
  return slot;
}

void InjuredController::Remove(engine::Transform* injured) {
  (void)injured;
  _cacheTween.Kill();
  const auto c = static_cast<float>(injureds.size());
  _cacheTween = Helper::Common::Invoke(*this, kEndPerCasualty * c + kEndAfter, [this] { injureds = {}; });
}
