#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/tween/Tween.h"

// On the runner's own object: the casualties caught in the current burst, in catch order,
// which give each new catch its stack slot (how many slots higher it is dropped from). A
// burst goes on while each catch comes before the end the last drop scheduled (0.1 s a
// casualty in the burst plus 0.2 s), and ends with its seventh catch.
class InjuredController final : public engine::Behaviour {
  ENGINE_COMPONENT(InjuredController)

 public:
  static constexpr int32_t kLastSlot = 6;          // the burst's last slot; the next catch gets 0
  static constexpr float kEndPerCasualty = 0.1f;  // seconds the burst's end waits per casualty
  static constexpr float kEndAfter = 0.2f;        // seconds it waits besides

  // Roots of the casualties caught in this burst (a casualty caught again is there twice).
  std::vector<engine::Ref<engine::Transform>> injureds;
  engine::Tween _cacheTween;  // the pending end of the burst

  // A casualty caught: its slot, the place of its first entry in the burst.
  int32_t Join(engine::Transform* injured);

  // Each catch, with the height of the pile it lands on top of (1 for the first on an
  // empty stretcher): the catch's sound and feel.
  engine::Event<int32_t> caught;
  // A casualty dropped onto the stack: the burst ends a while later unless another catch
  // comes first. `injured` is not used.
  void Remove(engine::Transform* injured);

 protected:
  // A controller that is not on the runner's own object, beside its catch trigger, would
  // leave every catch hanging above the stretcher: an error line names the object.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
