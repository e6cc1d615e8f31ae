/*
 * Forwards routine calls to the scene's routines, passing this behaviour as their owner; no
 * routine state is kept here, so a scene must be reachable.
 */
#include "engine/scene/Behaviour.h"

#include "engine/scene/Scene.h"

namespace engine {

void Behaviour::StartRoutine(std::string name, Routine routine) {
  scene().routines().Start(*this, std::move(name), std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) { scene().routines().Stop(*this, name); }

void Behaviour::StopAllRoutines() { scene().routines().StopAll(*this); }

bool Behaviour::IsRoutineRunning(std::string_view name) const {
  return scene().routines().IsRunning(*this, name);
}

}  // namespace engine
