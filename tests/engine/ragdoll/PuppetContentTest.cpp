/*
 * Tests the humanoid puppet's content twice over: as shipped, where loading and the ragdoll and
 * animation checks must find nothing, and with one deliberate mistake at a time. A broken variant
 * starts as a lambda that edits the parsed template; Check writes the result back to text, loads
 * it beside the characters and returns the problems found. Component, Child and Muscles give
 * references into that JSON, so edits through them change the document itself. Edits use fixed
 * indices, so they depend on the order of muscles and components in puppets.json.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/animation/AnimationChecks.h"
#include "engine/content/JsonDocument.h"
#include "engine/ragdoll/RagdollChecks.h"
#include "tests/engine/ragdoll/PuppetFixture.h"

using engine::Json;
using ragdoll_test::BuiltContent;

namespace {

// The default humanoid puppet's content, edited, loaded and checked: what loading finds and,
// when it loads, what the puppets' own checks find.
engine::ContentProblems Check(const std::function<void(Json& puppet)>& edit) {
  Json root = Json::parse(BuiltContent::File("puppets.json").second);
  // Parsed afresh on each call, so one case's edit can't leak into the next.
  edit(root["templates"][0]);
  BuiltContent built({BuiltContent::File("characters.json"), {"content/puppets.json", root.dump(2)}},
                     ragdoll_test::RegisterCharacterTypes);
  // Problems from loading end it here, so the ragdoll checks run only on content that loaded
  // without any.
  if (!built.problems.empty()) return built.problems;
  return engine::RagdollChecks::Run(*built.scene, built.origins);
}

// The component of that type on the template's root.
Json& Component(Json& object, const std::string& type) {
  for (Json& component : object["components"]) {
    if (component["type"] == type) return component;
  }
  // A wrong type in an edit fails the test here instead of leaving the content unbroken.
  throw std::runtime_error("no " + type);
}

// A child by a slash path of names.
Json& Child(Json& object, const std::string& path) {
  Json* at = &object;
  size_t begin = 0;
  // For "Hips/Spine" the first pass takes 0 to 4, the second 5 to 10, since no further slash
  // clamps the end to the size; begin is then 11 and the loop stops.
  while (begin <= path.size()) {
    const size_t end = std::min(path.find('/', begin), path.size());
    const std::string name = path.substr(begin, end - begin);
    Json* found = nullptr;
    for (Json& child : (*at)["children"]) {
      // Without a break, the last of several children with the same name wins.
      if (child["name"] == name) found = &child;
    }
    if (!found) throw std::runtime_error("no " + path);
    at = found;
    begin = end + 1;
  }
  return *at;
}

Json& Muscles(Json& puppet) { return Component(puppet, "Puppet")["fields"]["muscles"]; }

}  // namespace

TEST(PuppetContent, LoadsCleanAndPassesTheChecks) {
  ragdoll_test::PuppetStage stage;
  // Stops the test on a failed load, as the checks below need the scene.
  ASSERT_TRUE(stage.content.problems.empty()) << BuiltContent::Text(stage.content.problems);
  const engine::ContentProblems puppets = engine::RagdollChecks::Run(stage.scene, stage.content.origins);
  EXPECT_TRUE(puppets.empty()) << BuiltContent::Text(puppets);
  const engine::ContentProblems animation = engine::AnimationChecks::Run(stage.scene, stage.content.origins);
  EXPECT_TRUE(animation.empty()) << BuiltContent::Text(animation);
  // Every bone of the rig is a muscle, each with its joint's limits from the rig.
  engine::Puppet& puppet = stage.Spawn();
  ASSERT_EQ(static_cast<int>(puppet.muscles.size()), puppet.BoundRig()->BoneCount());
  EXPECT_NEAR(puppet.TotalMass(), 70.0f, 5.0f);
  for (const engine::Muscle& m : puppet.muscles) {
    EXPECT_TRUE(m.rigidbody) << m.bone->gameObject().Name();
    // A muscle lacks a joint exactly when it has no parent.
    EXPECT_EQ(!m.joint, m.parent < 0) << m.bone->gameObject().Name();
  }
}

TEST(PuppetContent, ChecksPointAtTheFieldAndSayWhatIsWrong) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* path;
    const char* message;
  };
  const Case cases[] = {
      {"a bone outside the rig", [](Json& p) { Muscles(p)[3]["bone"] = "puppet.humanoid/Hips/Pelvis"; },
       "Puppet Humanoid.Puppet.muscles[3].bone", "bone \"Pelvis\" is not one of the rig's bones"},
      {"a bone twice",
       [](Json& p) { Muscles(p)[11]["bone"] = "puppet.humanoid/Hips/LeftUpperLeg/LeftLowerLeg"; },
       "Puppet Humanoid.Puppet.muscles[11].bone", "is listed as a muscle already"},
      {"no body", [](Json& p) { Child(p, "Hips/Spine/Chest/Head")["components"].erase(0); },
       "Puppet Humanoid.Puppet.muscles[3].bone", "bone \"Head\" carries no Rigidbody"},
      {"no solid shape",
       [](Json& p) { Child(p, "Hips/Spine/Chest/Head/Skull")["components"][1]["fields"]["isTrigger"] = true; },
       "Puppet Humanoid.Puppet.muscles[3].bone", "has no solid collider"},
      {"a child before its parent", [](Json& p) { std::swap(Muscles(p)[4], Muscles(p)[5]); },
       "Puppet Humanoid.Puppet.muscles[4].bone", "comes before its parent \"LeftUpperArm\""},
      {"a parent that is no muscle",
       [](Json& p) {
         // Dropping muscle 1 moves the old muscles[2] to index 1, where the problem is expected.
         // Spine's first component goes too, because a body left on a bone that is no muscle is a
         // different problem, tested below.
         Muscles(p).erase(1);
         Child(p, "Hips/Spine")["components"].erase(0);
       },
       "Puppet Humanoid.Puppet.muscles[1].bone", "(\"Spine\") is no muscle"},
      {"no joint in the rig", [](Json& p) { Component(p, "Rig")["fields"]["bones"][3]["joint"] = "None"; },
       "Puppet Humanoid.Puppet.muscles[3].bone", "gives bone \"Head\" no joint"},
      {"a body that is no muscle", [](Json& p) { Muscles(p).erase(3); },
       "Puppet Humanoid.Puppet.muscles", "rig bone \"Head\" carries a Rigidbody but is no muscle"},
      {"a muscle too strong", [](Json& p) { Muscles(p)[0]["strength"] = 20; },
       "Puppet Humanoid.Puppet.muscles[0].strength", "expected a number from 0 to 10, got 20"},
      {"a pull that never follows",
       [](Json& p) { Component(p, "Puppet")["fields"]["pinFrequency"] = 0; },
       "Puppet Humanoid.Puppet.pinFrequency", "expected a number from 0.1 to 20, got 0"},
      {"no rig",
       [](Json& p) {
         p["components"].erase(0);  // the rig
         p["components"].erase(0);  // and the animator, which would name one
       },
       "Puppet Humanoid.Puppet.rig", "the puppet finds no Rig"},
      {"a fall without a puppet",
       [](Json& p) {
         p["children"].push_back(Json::parse(R"({"name": "Loose", "components": [{"type": "FallBehaviour"}]})"));
         // Removes the last component but one, which has to be the Puppet: a component added after
         // it in the template would shift this.
         p["components"].erase(p["components"].size() - 2);
       },
       "Puppet Humanoid/Loose.FallBehaviour.puppet", "the fall behaviour finds no Puppet"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::ContentProblems problems = Check(c.edit);
    bool found = false;
    for (const engine::ContentProblem& p : problems) {
      // One problem must match in path, part of its message and a real line; others the same edit
      // causes are allowed.
      found = found || (p.path == c.path && p.message.find(c.message) != std::string::npos && p.line > 0);
    }
    EXPECT_TRUE(found) << BuiltContent::Text(problems);
  }
}
