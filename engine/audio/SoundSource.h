#pragma once

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/IOperations.h"

namespace engine {

// A sound that content plays from an event (an animation's mark, a puppet losing its
// balance, a fall's end): the event names this object and the operation "Play" (or
// "SoundSource.Play"). Placed at the object and moving with it, unless not `placed`.
class SoundSource final : public Component, public IOperations {
  ENGINE_COMPONENT(SoundSource)

 public:
  std::string sound;
  float volume = 1.0f;
  float pitch = 1.0f;
  float pitchRandom = 0.0f;  // each play's pitch is off by up to this many semitones
  bool placed = true;

  void Fields(FieldVisitor& v) override;
  std::span<const Operation> Operations() const override;

  void Play();
  void Stop();

 private:
  VoiceHandle _voice;
  uint32_t _draws = 0;
};

}  // namespace engine
