#pragma once

#include "engine/core/LayerBits.h"
#include "engine/scene/Behaviour.h"

// The finish trigger: an object on one of the `player` layers entering it ends the game.
class GameEnd final : public engine::Behaviour {
  ENGINE_COMPONENT(GameEnd)

 public:
  engine::LayerMask player;

  // What the trigger does when `other` enters it. Entries while no game runs (before the
  // start, or a second collider of the runner after the end) are ignored, so one crossing
  // ends one game and advances the level once.
  void OnEnter(engine::GameObject& other);
  // A collider entered the trigger on this object: the entry above, with its object.
  void OnTriggerEnter(engine::Collider& other) override;

  void Fields(engine::FieldVisitor& v) override;
};
