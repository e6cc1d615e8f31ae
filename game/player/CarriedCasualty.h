#pragma once

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

// What the runner knows of a casualty on its stretcher: the runner's list holds these, and a
// throw signals each in turn. The casualty itself (InjuredPerson) lives a layer above the
// runner, since it reads the runner and the chaser: it joins and leaves the list itself, and
// answers the signal by flying off (InjuredPerson::FireToSky), so the runner never calls up.
class CarriedCasualty : public engine::Behaviour {
 public:
  // Raised by the runner's throw (a water trap): leave the stretcher and fly into the sky.
  engine::Event<> thrownToSky;

  // A throw took it off the stretcher, and it has not joined it again since.
  bool ThrownOff() const { return _thrownOff; }

 private:
  friend class PlayerController;
  bool _thrownOff = false;
};
