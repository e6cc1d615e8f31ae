#pragma once

#include <string>
#include <vector>

#include "engine/audio/SoundLayer.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A voice of a music track: layers as a sound has them, written at the pitch of A4
// (440 Hz); a note plays them at its own pitch (`pitched`) and holds them for its length
// (`held`). Drums are neither: each hit plays the layers as written.
struct MusicInstrument {
  std::string name;
  std::vector<SoundLayer> layers;
  float volume = 0.5f;
  float pan = 0.0f;  // -1 left to 1 right
  bool pitched = true;
  bool held = true;

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("layers", layers, Required{});
    v("volume", volume, Range{0, 1});
    v("pan", pan, Range{-1, 1});
    v("pitched", pitched);
    v("held", held);
  }
};

}  // namespace engine
