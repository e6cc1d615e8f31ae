/*
 * Checks how a written track becomes a timed list of notes. ParseNote turns a note name into a
 * MIDI number, and Sequence walks the track's order, turning pattern lines into notes that each
 * have a step and an index into a shared table of sounds. Faults in the track come back as strings
 * in the problems vector, each starting with the path of the field at fault. The Track helper
 * supplies one valid track, which the fault test spoils in one place per case.
 */
#include "engine/audio/MusicScore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::MusicScore;
using engine::MusicTrack;

TEST(MusicScore, ReadsNoteNames) {
  struct Case {
    const char* token;
    bool ok;
    int32_t midi;
  };
  // The number is 12 * (octave + 1) plus the semitone above C, so F#3 is 48 + 6 = 54 and Bb5 is 72
  // + 10 = 82. Names need a capital letter from A to G and an octave, with nothing after it.
  const Case cases[] = {{"A4", true, 69}, {"C4", true, 60}, {"F#3", true, 54}, {"Bb5", true, 82},
                        {"C0", true, 12},  {"B8", true, 119}, {"H4", false, 0}, {"C9", false, 0},
                        {"C", false, 0},   {"C#", false, 0},  {"c4", false, 0}, {"C#4x", false, 0}};
  for (const Case& c : cases) {
    int32_t midi = -1;
    EXPECT_EQ(MusicScore::ParseNote(c.token, midi), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(midi, c.midi) << c.token;
    }
  }
}

MusicTrack Track() {
  MusicTrack track;
  track.name = "t";
  track.tempo = 120;
  track.stepsPerBeat = 4;  // an eighth of a second a step
  track.instruments.resize(2);
  track.instruments[0].name = "lead";
  track.instruments[1].name = "drum";
  track.instruments[1].pitched = false;
  track.instruments[1].held = false;
  track.patterns.resize(2);
  track.patterns[0] = {"a", 4, {{"lead", "A4 - - C5"}, {"drum", "x . x ."}}};
  track.patterns[1] = {"b", 2, {{"lead", ". A4"}}};
  track.order = {{"a", 0}, {"b", 12}, {"a", 0}};
  return track;
}

TEST(MusicScore, SequencesTheOrderWithHeldNotesAndTransposition) {
  std::vector<std::string> problems;
  const MusicScore score = MusicScore::Sequence(Track(), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_DOUBLE_EQ(score.stepSeconds, 0.125);
  EXPECT_EQ(score.steps, 10);
  EXPECT_DOUBLE_EQ(score.Seconds(), 1.25);
  std::vector<int64_t> steps;
  for (const auto& note : score.notes) steps.push_back(note.step);
  // Pattern "a" starts at step 0, "b" at 4 and "a" again at 6. The lead therefore sounds at 0, 3,
  // 5, 6 and 9 and the drum at 0, 2, 6 and 8. The checks below index into this merged order: 0 and
  // 5 are the held A4, 1 and 2 drum hits, 4 the A4 of "b".
  EXPECT_EQ(steps, (std::vector<int64_t>{0, 0, 2, 3, 5, 6, 6, 8, 9}));
  // The A4 held three steps, the same sound both times pattern "a" plays; "b"'s A4 an octave up.
  const MusicScore::Sound& held = score.sounds[static_cast<size_t>(score.notes[0].sound)];
  EXPECT_FLOAT_EQ(held.pitch, 1.0f);
  // Three steps of 0.125 s.
  EXPECT_NEAR(held.hold, 0.375f, 1e-6f);
  EXPECT_EQ(score.notes[0].sound, score.notes[5].sound);
  EXPECT_FLOAT_EQ(score.sounds[static_cast<size_t>(score.notes[4].sound)].pitch, 2.0f);
  // Unpitched and not held: one sound for every hit.
  EXPECT_EQ(score.notes[1].sound, score.notes[2].sound);
  EXPECT_LT(score.sounds[static_cast<size_t>(score.notes[1].sound)].hold, 0.0f);
}

TEST(MusicScore, NamesTheFieldOfEachFault) {
  struct Case {
    const char* name;
    void (*spoil)(MusicTrack&);
    const char* field;
  };
  // Indexes in a path count from 0, but the step in the message counts from 1: "H4" is the third
  // token.
  const Case cases[] = {
      {"a token that is no note", [](MusicTrack& t) { t.patterns[0].lines[0].notes = "A4 - H4 C5"; },
       "field \"patterns/0/lines/0/notes\": step 3 \"H4\""},
      {"a line shorter than its pattern", [](MusicTrack& t) { t.patterns[0].lines[1].notes = "x . x"; },
       "field \"patterns/0/lines/1/notes\": 3 steps, but the pattern has 4"},
      {"an instrument that is not there", [](MusicTrack& t) { t.patterns[1].lines[0].instrument = "bass"; },
       "field \"patterns/1/lines/0/instrument\": \"bass\""},
      {"a pattern that is not there", [](MusicTrack& t) { t.order[2].pattern = "c"; },
       "field \"order/2/pattern\": \"c\""},
  };
  for (const Case& c : cases) {
    MusicTrack track = Track();
    c.spoil(track);
    std::vector<std::string> problems;
    MusicScore::Sequence(track, problems);
    ASSERT_EQ(problems.size(), 1u) << c.name;
    // rfind with position 0 matches only at the start, so the rest of the message may change
    // freely.
    EXPECT_EQ(problems[0].rfind(c.field, 0), 0u) << c.name << ": " << problems[0];
  }
}

}  // namespace
