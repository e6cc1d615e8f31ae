// The default content's sounds and music, and what the check says of broken ones.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/MusicBank.h"
#include "engine/audio/MusicScore.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/GameObject.h"
#include "tests/game/content/DefaultContent.h"

namespace {

using testing_support::CheckedContent;
using testing_support::ContentTexts;

// Returns a reference into the parsed file, so a case that assigns or erases through it changes
// the text that is checked afterwards. The path is positional: the sounds must stay in the first
// component of the first object.
engine::Json& Sounds(ContentTexts& texts) {
  return texts.File("sounds.json")["objects"][0]["components"][0]["fields"]["sounds"];
}
engine::Json& Tracks(ContentTexts& texts) {
  return texts.File("music.json")["objects"][0]["components"][0]["fields"]["tracks"];
}

// Each fault is one problem, at its file and field.
TEST(AudioContent, AFaultInASoundOrATrackIsAProblemAtItsFileAndField) {
  // The spoil member is a plain function pointer, so the lambdas in the table can capture nothing.
  // A case's place is compared whole with the file of the first problem, while its message is only
  // searched for in the problem text.
  struct Case {
    const char* name;
    void (*spoil)(ContentTexts&);
    const char* place;    // "file: path" as the problem starts
    const char* message;  // a part of what it says
  };
  // The indexes reach into the default content, which must keep at least four sounds, two tracks
  // and, in track 0, a third pattern of 32 steps with a fourth line. The note "H9" replaces that
  // whole line, so it counts as 1 step against 32.
  const Case cases[] = {
      {"a frequency out of range", [](ContentTexts& t) { Sounds(t)[0]["layers"][0]["frequency"] = 50000; },
       "content/sounds.json", "sounds[0].layers[0].frequency: expected a number from 20 to 12000"},
      {"a layer without its wave", [](ContentTexts& t) { Sounds(t)[1]["layers"][0].erase("wave"); },
       "content/sounds.json", "sounds[1].layers[0].wave: this field is required"},
      {"a sound without a name", [](ContentTexts& t) { Sounds(t)[2].erase("name"); },
       "content/sounds.json", "sounds[2].name: this field is required"},
      {"two sounds of one name", [](ContentTexts& t) { Sounds(t)[3]["name"] = Sounds(t)[0]["name"]; },
       "content/sounds.json", "sounds/3/name\": a second sound named"},
      {"a tempo out of range", [](ContentTexts& t) { Tracks(t)[0]["tempo"] = 1000; },
       "content/music.json", "tracks[0].tempo: expected a number from 30 to 300"},
      {"a track without its tempo", [](ContentTexts& t) { Tracks(t)[1].erase("tempo"); },
       "content/music.json", "tracks[1].tempo: this field is required"},
      {"a cue that names no sound",
       [](ContentTexts& t) {
         // Only the cue changes and the sound bank stays whole, so the fault shows up in a lookup
         // across files. It is reported in the file that holds the cue, not in sounds.json.
         t.File("game-sounds.json")["objects"][0]["components"][0]["fields"]["catchSound"]["sound"] = "cach";
       },
       "content/game-sounds.json", "catchSound.sound: no sound is named \"cach\""},
      {"a theme that names no track",
       [](ContentTexts& t) { t.File("game-sounds.json")["objects"][0]["components"][0]["fields"]["runMusic"] = "rnu"; },
       "content/game-sounds.json", "runMusic: no music track is named \"rnu\""},
      {"a note that is none", [](ContentTexts& t) { Tracks(t)[0]["patterns"][2]["lines"][3]["notes"] = "H9"; },
       "content/music.json", "tracks/0/patterns/2/lines/3/notes\": 1 steps, but the pattern has 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new copy, so one fault cannot carry over into the next.
    ContentTexts texts = ContentTexts::Default();
    c.spoil(texts);
    const CheckedContent checked(texts);
    // Guards the read of problems[0] below. A failed ASSERT leaves the whole test, so the cases
    // after it do not run.
    ASSERT_FALSE(checked.problems.empty());
    const std::string text = checked.ProblemText();
    EXPECT_EQ(checked.problems[0].file, c.place) << text;
    EXPECT_NE(text.find(c.message), std::string::npos) << text;
  }
}

// The music a player hears most plays long enough not to repeat within a minute's game,
// nearly: at least half a minute before each theme comes round again.
TEST(AudioContent, EachThemePlaysHalfAMinuteBeforeItRepeats) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  const engine::MusicBank* bank = nullptr;
  const engine::SoundBank* sounds = nullptr;
  // Only components on the root objects themselves are found, and the first bank of each kind
  // wins. A bank moved to a child object would stay null and fail the assert below.
  for (engine::Transform* root : checked.scene->Roots()) {
    if (!bank) bank = root->gameObject().GetComponent<engine::MusicBank>();
    if (!sounds) sounds = root->gameObject().GetComponent<engine::SoundBank>();
  }
  ASSERT_TRUE(bank && sounds);
  std::vector<std::string> names;
  for (const engine::MusicTrack& track : bank->tracks) {
    // A new list for each track, so a complaint about one is not counted against the next.
    std::vector<std::string> problems;
    EXPECT_GE(engine::MusicScore::Sequence(track, problems).Seconds(), 30.0) << track.name;
    EXPECT_TRUE(problems.empty()) << track.name;
    names.push_back(track.name);
  }
  // Pins the names and their order, so adding, renaming or reordering a track fails here. The
  // fault table above also picks its tracks by index.
  EXPECT_EQ(names, (std::vector<std::string>{"run", "menu"}));
}

}  // namespace
