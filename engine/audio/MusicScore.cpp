/*
 * Turns a track's text into notes timed in steps and the list of sounds they need. Sequence first
 * parses each pattern into hits counted from the pattern's own start, then follows the order,
 * laying those hits end to end, transposing them and sharing one sound between equal notes. Faults
 * are added to `problems` and the work goes on with what remains.
 */
#include "engine/audio/MusicScore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <tuple>

namespace engine {
namespace {

constexpr int32_t kA4 = 69;

std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::istringstream in(text);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

std::string At(const std::string& path, const std::string& what) { return "field \"" + path + "\": " + what; }

}  // namespace

bool MusicScore::ParseNote(std::string_view token, int32_t& midi) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (token.size() < 2 || token.size() > 3) return false;
  const char letter = token[0];
  if (letter < 'A' || letter > 'G') return false;
  int value = kSemitone[letter - 'A'];
  size_t at = 1;
  if (token[at] == '#') {
    ++value;
    ++at;
  } else if (token[at] == 'b') {
    --value;
    ++at;
  }
  // Exactly one octave digit must remain. The length is tested first, so "C#", which has nothing
  // after its sharp, is refused before the digit is read.
  if (at + 1 != token.size() || token[at] < '0' || token[at] > '8') return false;
  // The octave changes at C: C4 is 12 * 5 + 0 = 60, A4 is 69, and Cb4 is 59, the same as B3.
  midi = 12 * (token[at] - '0' + 1) + value;
  return true;
}

MusicScore MusicScore::Sequence(const MusicTrack& track, std::vector<std::string>& problems) {
  MusicScore score;
  score.name = track.name;
  score.volume = track.volume;
  // At 120 beats a minute and 4 steps a beat this is 0.125 s. The lower bounds keep a zero out of
  // the divisions.
  score.stepSeconds = 60.0 / std::max(track.tempo, 1.0f) / std::max(track.stepsPerBeat, 1);
  for (const MusicInstrument& instrument : track.instruments) {
    score.pans.push_back(instrument.pan);
    score.volumes.push_back(instrument.volume);
  }
  const auto instrumentIndex = [&](const std::string& name) {
    for (size_t i = 0; i < track.instruments.size(); ++i) {
      if (track.instruments[i].name == name) return static_cast<int32_t>(i);
    }
    return -1;
  };

  // A pattern as notes relative to its own start: (step, instrument, midi, length).
  struct Hit {
    int32_t step, instrument, midi, length;
  };
  std::vector<std::vector<Hit>> patterns(track.patterns.size());
  for (size_t p = 0; p < track.patterns.size(); ++p) {
    const MusicPattern& pattern = track.patterns[p];
    for (size_t l = 0; l < pattern.lines.size(); ++l) {
      const MusicLine& line = pattern.lines[l];
      const std::string path = "patterns/" + std::to_string(p) + "/lines/" + std::to_string(l);
      const int32_t instrument = instrumentIndex(line.instrument);
      if (instrument < 0) {
        problems.push_back(At(path + "/instrument", "\"" + line.instrument + "\" is none of the track's instruments"));
        continue;
      }
      const std::vector<std::string> tokens = Tokens(line.notes);
      if (static_cast<int32_t>(tokens.size()) != pattern.steps) {
        problems.push_back(At(path + "/notes", std::to_string(tokens.size()) + " steps, but the pattern has " +
                                                   std::to_string(pattern.steps) + ": write one token a step"));
      }
      size_t last = SIZE_MAX;  // this line's sounding note, which "-" lengthens
      // After a length mismatch the line is still read: tokens beyond the pattern's steps are
      // ignored, and a short line adds nothing for the steps it lacks.
      for (size_t s = 0; s < tokens.size() && static_cast<int32_t>(s) < pattern.steps; ++s) {
        const std::string& token = tokens[s];
        if (token == ".") {
          last = SIZE_MAX;
          continue;
        }
        if (token == "-") {
          if (last != SIZE_MAX) ++patterns[p][last].length;
          continue;
        }
        int32_t midi = kA4;
        if (token != "x" && !ParseNote(token, midi)) {
          problems.push_back(At(path + "/notes", "step " + std::to_string(s + 1) + " \"" + token +
                                                     "\" is not a note (C4, F#3, Bb5), \"x\", \"-\" or \".\""));
          continue;
        }
        last = patterns[p].size();
        patterns[p].push_back({static_cast<int32_t>(s), instrument, midi, 1});
      }
    }
    // Hits were added line by line, and `last` indexes them in that order, so sorting has to wait
    // until all lines are read. A stable sort keeps the order of the lines within a step.
    std::stable_sort(patterns[p].begin(), patterns[p].end(), [](const Hit& a, const Hit& b) { return a.step < b.step; });
  }

  std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> soundIndex;  // (instrument, midi, length)
  for (size_t o = 0; o < track.order.size(); ++o) {
    const MusicSection& section = track.order[o];
    const auto found = std::find_if(track.patterns.begin(), track.patterns.end(),
                                    [&](const MusicPattern& p) { return p.name == section.pattern; });
    if (found == track.patterns.end()) {
      problems.push_back(At("order/" + std::to_string(o) + "/pattern", "\"" + section.pattern + "\" is none of the track's patterns"));
      continue;
    }
    const auto p = static_cast<size_t>(found - track.patterns.begin());
    for (const Hit& hit : patterns[p]) {
      const MusicInstrument& instrument = track.instruments[static_cast<size_t>(hit.instrument)];
      // An unpitched instrument ignores both the note and the transposition; at kA4 its pitch
      // factor below is exactly 1, the layers as written.
      const int32_t midi = instrument.pitched ? hit.midi + section.transpose : kA4;
      // Zero for an instrument that is not held, so that its hits share one sound whatever their
      // lengths; its `hold` stays at -1.
      const int32_t length = instrument.held ? hit.length : 0;
      const auto key = std::make_tuple(hit.instrument, midi, length);
      auto [it, added] = soundIndex.emplace(key, static_cast<int32_t>(score.sounds.size()));
      if (added) {
        Sound sound;
        sound.instrument = hit.instrument;
        sound.pitch = static_cast<float>(std::exp2((midi - kA4) / 12.0));
        if (instrument.held) {
          const float attack = instrument.layers.empty() ? 0.0f : instrument.layers.front().attack;
          // The first layer's attack counts as part of the note: 4 steps of 0.125 s with an attack
          // of 0.1 s hold for 0.4 s.
          sound.hold = std::max(0.0f, static_cast<float>(length * score.stepSeconds) - attack);
        }
        score.sounds.push_back(sound);
      }
      // `score.steps` is still this section's start here, so it must grow only after the loop:
      // step 4 of a second 16-step pattern lands on 20. This also keeps `notes` in order of step.
      score.notes.push_back({score.steps + hit.step, it->second});
    }
    score.steps += found->steps;
  }
  return score;
}

}  // namespace engine
