#pragma once

#include <string>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// One instrument's part in a pattern: one token a step, separated by spaces. A note is a
// letter, an optional # or b and an octave ("C4", "F#3", "Bb5"; A4 is 440 Hz); "x" is a
// hit of an unpitched instrument; "-" holds the note before one more step; "." is a rest.
struct MusicLine {
  std::string instrument;
  std::string notes;

  void Fields(FieldVisitor& v) {
    v("instrument", instrument, Required{});
    v("notes", notes, Required{});
  }
};

}  // namespace engine
