#pragma once

#include "engine/audio/SoundCue.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A body's knock: when a collision begins on its object, the sound plays there, as loud as
// the impact is fast (full at the cue's `volumeAt`, units per second), and not at all below
// `minSpeed` (bodies settling, a pile at rest).
class ImpactSound final : public Behaviour {
  ENGINE_COMPONENT(ImpactSound)

 public:
  SoundCue sound;
  float minSpeed = 1.0f;  // units per second

  void Fields(FieldVisitor& v) override;

 protected:
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace engine
