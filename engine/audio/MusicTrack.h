#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/MusicInstrument.h"
#include "engine/audio/MusicPattern.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A looping piece of music as content writes it: instruments, patterns of notes, and the
// order the patterns play in, at a tempo. It is sequenced when the content loads; the
// notes' sounds are made then too, and the mixer plays them as the music goes.
struct MusicTrack {
  std::string name;
  float tempo = 120.0f;      // beats per minute
  int32_t stepsPerBeat = 4;  // a step is a sixteenth at 4
  float volume = 1.0f;
  std::vector<MusicInstrument> instruments;
  std::vector<MusicPattern> patterns;
  std::vector<MusicSection> order;

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("tempo", tempo, Required{}, Range{30, 300});
    v("stepsPerBeat", stepsPerBeat, Range{1, 8});
    v("volume", volume, Range{0, 1});
    v("instruments", instruments, Required{});
    v("patterns", patterns, Required{});
    v("order", order, Required{});
  }
};

}  // namespace engine
