#pragma once

#include "engine/scene/Behaviour.h"

class InjuredPerson;

// On a casualty's main body: tells its casualty when the body begins touching the floor
// (a solid contact, not a trigger, with something on a `floor` layer).
class InjuredBody final : public engine::Behaviour {
  ENGINE_COMPONENT(InjuredBody)

 public:
  engine::LayerMask floor;
  engine::Ref<InjuredPerson> injuredPerson;

  void Fields(engine::FieldVisitor& v) override;

 protected:
  void OnCollisionEnter(const engine::Collision& collision) override;
};
