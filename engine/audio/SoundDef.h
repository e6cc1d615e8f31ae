#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/SoundLayer.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A sound as content describes it: its name (what events and code play it by), its layers,
// and how the mixer treats it. It is synthesised once, when the content loads.
struct SoundDef {
  std::string name;
  std::vector<SoundLayer> layers;
  float volume = 1.0f;   // the whole sound's level
  // When every voice is taken, a new sound takes the place of the oldest voice of a lower
  // (or equal) priority; none lower, and it is not played.
  int32_t priority = 1;
  // At most this many starts in any second (starts are kept 1 / maxPerSecond apart); 0: no
  // limit. A horde of the same event is a rattle, not a roar.
  float maxPerSecond = 0.0f;
  // While the sound plays, the music is brought down by this share (1: silent), and comes
  // back over `duckRelease` seconds after it ends.
  float duckMusic = 0.0f;
  float duckRelease = 0.6f;
  // For sounds placed in the world: full level up to this distance, then falling with the
  // distance (a half at twice), and silent past `maxDistance`.
  float nearDistance = 6.0f;
  float maxDistance = 80.0f;
  bool loop = false;  // plays until stopped (an engine's drone)

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("layers", layers, Required{});
    v("volume", volume, Range{0, 1});
    v("priority", priority, Range{0, 100});
    v("maxPerSecond", maxPerSecond, Range{0, 100});
    v("duckMusic", duckMusic, Range{0, 1});
    v("duckRelease", duckRelease, Range{0, 10});
    v("nearDistance", nearDistance, Range{0.1f, 1000});
    v("maxDistance", maxDistance, Range{0.1f, 10000});
    v("loop", loop);
  }
};

}  // namespace engine
