#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"

// What the track hazards share: the first collider on a hazard's object is its trigger.
namespace HazardTrigger {

inline void MakeTrigger(engine::GameObject& object) {
  if (engine::Collider* collider = object.GetComponent<engine::Collider>()) collider->SetTrigger(true);
}

}  // namespace HazardTrigger
