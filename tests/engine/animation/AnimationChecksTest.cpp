/*
 * Runs the animation content checks over a small character written as JSON, and pins down both
 * where a problem is reported and what it says. Each test parses the same clean text, spoils it in
 * one place and sends the tree through a helper that builds a scene and checks it. As the clean
 * text gives no problems, whatever is reported comes from that one change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationChecks.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/content/JsonDocument.h"
#include "tests/support/BuiltContent.h"

using engine::Json;
using testing_support::BuiltContent;

namespace {

// A small clean character: a rig of two bones, a clip, a controller and an animator.
const char* kCharacter = R"({
  "templates": [
    {"id": "clips", "name": "Clips", "components": [
      {"type": "AnimationClip", "id": "clip.wave", "fields": {"length": 1, "tracks": [
        {"bone": "Arm", "rotations": [{"time": 0, "rotation": [0, 0, 0]},
                                      {"time": 0.5, "rotation": [-90, 0, 0]}]}]}},
      {"type": "AnimationClip", "id": "clip.walk", "fields": {"tracks": [
        {"bone": "Body", "rotations": [{"time": 0, "rotation": [0, 0, 0]}],
                         "positions": [{"time": 0, "position": [0, 1, 0]}]}]}},
      {"type": "AnimatorController", "id": "controller", "fields": {
        "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Wave", "type": "Trigger"}],
        "layers": [{"name": "Base", "defaultState": "Walk",
          "states": [
            {"name": "Walk", "blendParameter": "Speed", "loop": true,
             "blend": [{"clip": "clip.walk", "threshold": 0}, {"clip": "clip.wave", "threshold": 1}]},
            {"name": "Wave", "clip": "clip.wave", "events": [{"name": "Hello", "time": 0.5}]}],
          "transitions": [
            {"from": "Any State", "to": "Wave", "conditions": [{"parameter": "Wave"}]},
            {"from": "Wave", "to": "Walk", "hasExitTime": true}]}]}}]},
    {"id": "person", "name": "Person", "components": [
      {"type": "Rig", "fields": {"bones": [
        {"bone": "person/Body", "joint": "None"},
        {"bone": "person/Body/Arm", "joint": "Hinge", "low": -120, "high": 0}]}},
      {"type": "Animator", "fields": {"controller": "controller"}}],
     "children": [{"name": "Body", "children": [{"name": "Arm"}]}]}
  ]
})";

// Writes the tree out as a content file and builds a scene from it, so the text goes through the
// real loader. Problems found while building are returned alone and the checks are then not run; a
// test that counts problems therefore sees those of one stage, never a mix. The indented dump
// spreads the fields over lines.
engine::ContentProblems Check(const Json& root) {
  BuiltContent built({{"content/person.json", root.dump(2)}}, engine::RegisterAnimationTypes);
  if (!built.problems.empty()) return built.problems;
  return engine::AnimationChecks::Run(*built.scene, built.origins);
}

}  // namespace

// The other tests expect exactly one problem after one change, which means something only while
// the unspoiled text gives none. Whoever extends the character must keep it so: its Arm turns to
// -90, for instance, inside the hinge's range of -120 to 0.
TEST(AnimationChecks, ACleanCharacterHasNoProblems) {
  const engine::ContentProblems problems = Check(Json::parse(kCharacter));
  EXPECT_TRUE(problems.empty()) << BuiltContent::Text(problems);
}

// Each case replaces or adds one value and expects a single problem. The reported place is not
// always the changed one: moving key 0 to 0.8 s is reported at key 1, whose 0.5 s now comes too
// early, and lowering a joint's `high` is reported at its `low`.
TEST(AnimationChecks, PointAtTheAuthoredFieldAndSayWhatIsWrong) {
  struct Case {
    const char* pointer;  // into the file above
    Json value;
    const char* path;     // where the problem is
    const char* message;  // a part of what it says
  };
  // These prefixes go by position in the text above: components 0 and 2 of the first template are
  // the waving clip and the controller, component 0 of the second is the rig. Reordering them
  // there sends the cases to the wrong component.
  const std::string clip = "/templates/0/components/0/fields";
  const std::string controller = "/templates/0/components/2/fields";
  const std::string layer = controller + "/layers/0";
  const std::string rig = "/templates/1/components/0/fields";
  // Pointers here are relative to the fields of the component named at the same index in `owners`.
  // An index one past the end adds an element: the clip has one track, so "/tracks/1" makes a
  // second, and "/states/2", "/parameters/2" and "/bones/2" work the same way.
  const Case cases[] = {
      {"/tracks/0/rotations/0/time", 0.8f, "Clips.AnimationClip.tracks[0].rotations[1].time",
       "keys of \"Arm\" are out of order: key 1 at 0.5 s comes after key 0 at 0.8 s"},
      {"/tracks/0/rotations/0/time", -1.0f, "Clips.AnimationClip.tracks[0].rotations[0].time",
       "expected a number of at least 0, got -1"},
      {"/tracks/0/bone", "Tail", "Clips.AnimationClip.tracks[0].bone",
       "unknown bone \"Tail\": the animator on \"Person\" poses a rig whose bones are Body, Arm"},
      {"/length", 0.25f, "Clips.AnimationClip.length", "the clip is 0.25 s long but has a key at 0.5 s"},
      {"/tracks/1", Json::parse(R"({"bone": "Arm"})"), "Clips.AnimationClip.tracks[1].bone",
       "a second track for the bone \"Arm\""},
      {"/layers/0/transitions/1/to", "Run", "Clips.AnimatorController.layers[0].transitions[1].to",
       "the layer has no state \"Run\" (it has \"Walk\", \"Wave\")"},
      {"/layers/0/transitions/0/conditions/0/parameter", "Jump",
       "Clips.AnimatorController.layers[0].transitions[0].conditions[0].parameter",
       "the controller has no parameter \"Jump\""},
      {"/layers/0/transitions/0/conditions/0/parameter", "Speed",
       "Clips.AnimatorController.layers[0].transitions[0].conditions[0].mode",
       "\"Speed\" is a float; \"If\" tests triggers"},
      {"/layers/0/transitions/1/hasExitTime", false, "Clips.AnimatorController.layers[0].transitions[1]",
       "no condition and no exit time"},
      {"/layers/0/states/0/blend/1/threshold", -1.0f,
       "Clips.AnimatorController.layers[0].states[0].blend[1].threshold",
       "thresholds are out of order: -1 comes after 0"},
      {"/layers/0/states/0/blendParameter", "Wave",
       "Clips.AnimatorController.layers[0].states[0].blendParameter", "\"Wave\" is a trigger"},
      {"/layers/0/states/1/events/0/time", 1.5f, "Clips.AnimatorController.layers[0].states[1].events[0].time",
       "expected a number from 0 to 1, got 1.5"},
      {"/layers/0/defaultState", "Idle", "Clips.AnimatorController.layers[0].defaultState",
       "the layer has no state \"Idle\""},
      {"/layers/0/states/2", Json::parse(R"({"name": "Wave"})"),
       "Clips.AnimatorController.layers[0].states[2].name", "a second state named \"Wave\" in this layer"},
      {"/parameters/2", Json::parse(R"({"name": "Speed", "type": "Int"})"),
       "Clips.AnimatorController.parameters[2].name",
       "a second parameter named \"Speed\""},
      {"/bones/2", Json::parse(R"({"bone": "person/Body/Arm"})"), "Person.Rig.bones[2].bone",
       "bone 2 (\"Arm\") is listed already as bone 1"},
      {"/bones/1/high", -130.0f, "Person.Rig.bones[1].low", "the joint's range is -120° to -130°"},
      {"/bones/2", Json::parse(R"({"bone": "clips"})"), "Person.Rig.bones[2].bone",
       "bone 2 (\"Clips\") is not the rig's object or below it"},
  };
  // Runs parallel to `cases`: five for the clip, ten for the controller, three for the rig. A new
  // case needs its owner at the same index; the size check below notices a missing entry but not
  // one put in the wrong place.
  const std::vector<std::string> owners = {clip, clip, clip, clip, clip, controller, controller,
                                           controller, controller, controller, controller,
                                           controller, controller, controller, controller,
                                           rig, rig, rig};
  ASSERT_EQ(owners.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.message);
    // Parsed anew for each case, so that the changes do not pile up.
    Json root = Json::parse(kCharacter);
    // The first case, for example, writes to
    // "/templates/0/components/0/fields/tracks/0/rotations/0/time".
    root[Json::json_pointer(owners[i] + c.pointer)] = c.value;
    const engine::ContentProblems problems = Check(root);
    // Exactly one: a mistake must not set off follow-up reports. It also stops the test before
    // problems[0] is read from an empty list.
    ASSERT_EQ(problems.size(), 1u) << BuiltContent::Text(problems);
    EXPECT_EQ(problems[0].path, c.path);
    EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].message;
    EXPECT_GT(problems[0].line, 0) << "a place in the file";
  }
}

TEST(AnimationChecks, AnAnimatorNeedsAControllerAndARig) {
  Json root = Json::parse(kCharacter);
  root["templates"][1]["components"][1]["fields"]["controller"] = nullptr;
  engine::ContentProblems problems = Check(root);
  ASSERT_EQ(problems.size(), 1u) << BuiltContent::Text(problems);
  EXPECT_EQ(problems[0].path, "Person.Animator.controller");

  // Starts from the clean text again; otherwise the missing controller would still be there beside
  // the missing rig.
  root = Json::parse(kCharacter);
  // Takes out the Rig, the first component, and leaves the Animator, which moves to index 0.
  root["templates"][1]["components"].erase(0);
  problems = Check(root);
  ASSERT_EQ(problems.size(), 1u) << BuiltContent::Text(problems);
  EXPECT_NE(problems[0].message.find("finds no Rig on its object or below it"), std::string::npos);
}
