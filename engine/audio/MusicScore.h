#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/MusicTrack.h"

namespace engine {

// A track sequenced: every note of one pass through its order, by step, and the distinct
// sounds those notes need (an instrument at a pitch held for a length), each made once.
struct MusicScore {
  struct Sound {
    int32_t instrument = 0;
    float pitch = 1.0f;  // times the instrument's written pitch
    float hold = -1.0f;  // seconds, or the instrument's own sustain
  };
  struct Note {
    int64_t step = 0;  // from the start of the pass
    int32_t sound = 0;  // index into `sounds`
  };

  std::string name;
  double stepSeconds = 0.125;
  int64_t steps = 0;  // one pass; then it plays again from the start
  float volume = 1.0f;
  std::vector<Note> notes;  // by step
  std::vector<Sound> sounds;
  std::vector<float> pans;     // per instrument
  std::vector<float> volumes;  // per instrument

  double Seconds() const { return stepSeconds * static_cast<double>(steps); }

  // Sequences `track`. A fault (a token that is no note, a line of the wrong length, a
  // name that names nothing) is written into `problems` as "field \"path\": what", the
  // path from the track's own fields ("patterns/1/lines/0/notes"); the rest still plays.
  static MusicScore Sequence(const MusicTrack& track, std::vector<std::string>& problems);

  // A note's name ("C4", "F#3", "Bb5") as a MIDI number (A4 is 69); false when it is none.
  static bool ParseNote(std::string_view token, int32_t& midi);
};

}  // namespace engine
