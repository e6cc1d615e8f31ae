#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"

// Keeps one variant among its object's children and hides the others, on its first frame:
// the child `show`, or else one drawn from the level's generator among children 1 onward
// (child 0 is never drawn); children in `pass` always stay. An object without children
// draws nothing (and takes no number from the level's generator).
class OnlyShow final : public engine::Behaviour {
  ENGINE_COMPONENT(OnlyShow)

 public:
  engine::Ref<engine::GameObject> show;
  std::vector<engine::Ref<engine::GameObject>> pass;
  int32_t index = 0;  // state: the drawn child, or −1 when `show` is set

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
};
