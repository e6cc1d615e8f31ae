#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/SoundDef.h"

namespace engine {

// Makes a sound's samples from its description: mono floats at kSampleRate, each layer
// summed from its own start. A pure function of its arguments: the same description and
// seed give the same samples on every platform (no std:: distribution, noise from a
// generator of its own).
class SoundSynth {
 public:
  struct Note {
    float pitch = 1.0f;  // every layer's frequency (and floor) times this
    // Seconds each layer holds at full after its attack, instead of its own sustain; a
    // negative value keeps the authored one (effects, drums).
    float hold = -1.0f;
  };

  static std::vector<float> Render(const SoundDef& sound, uint64_t seed, Note note);
  static std::vector<float> Render(const SoundDef& sound, uint64_t seed) { return Render(sound, seed, Note{}); }
  // The same layer rendered alone, added into `out` from `start` (samples).
  static void AddLayer(const SoundLayer& layer, uint64_t seed, Note note, float gain,
                       std::vector<float>& out);
  // Samples the description lasts (its longest layer, delays included).
  static size_t LengthOf(const SoundDef& sound, Note note);
};

}  // namespace engine
