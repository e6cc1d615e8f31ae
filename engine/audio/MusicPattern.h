#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/MusicLine.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// A stretch of music that the track's order plays: every line has `steps` tokens.
struct MusicPattern {
  std::string name;
  int32_t steps = 16;
  std::vector<MusicLine> lines;

  void Fields(FieldVisitor& v) {
    v("name", name, Required{});
    v("steps", steps, Required{}, Range{1, 256});
    v("lines", lines, Required{});
  }
};

// One entry of a track's order: a pattern by name, moved up or down by semitones.
struct MusicSection {
  std::string pattern;
  int32_t transpose = 0;

  void Fields(FieldVisitor& v) {
    v("pattern", pattern, Required{});
    v("transpose", transpose, Range{-24, 24});
  }
};

}  // namespace engine
