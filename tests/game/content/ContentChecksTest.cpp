/*
 * Breaks the default content in one way at a time and checks what is reported: the path, the
 * message, the file, the line and often the number of problems. The helpers return references into
 * the parsed JSON held by a ContentTexts, so a test edits that copy in place. The edits must come
 * before a CheckedContent is made from the texts, because its problems describe them as they were
 * then. The warning test goes through GameContent instead, from the texts written out again. Most
 * helpers throw when their target is missing, so a renamed id fails the test instead of leaving
 * the content unbroken.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/content/DefaultContent.h"

using engine::Json;
using testing_support::CheckedContent;
using testing_support::ContentTexts;

namespace {

// Gives the fields of the first component only, so the component a test wants to edit must come
// first on its object. Objects without an id read as an empty string and are passed over.
Json& Fields(Json& file, const std::string& objectId) {
  for (Json& object : file["objects"]) {
    if (object.value("id", "") == objectId) return object["components"][0]["fields"];
  }
  throw std::runtime_error("no object " + objectId);
}

Json& Levels(ContentTexts& texts) { return Fields(texts.File("levels.json"), "levels")["levelList"]; }
Json& Runway(ContentTexts& texts) { return Fields(texts.File("pieces.json"), "runway"); }

// Searches pieces.json alone. Templates of other files, such as the obstacles, have to be reached
// another way.
Json& Template(ContentTexts& texts, const std::string& id) {
  for (Json& object : texts.File("pieces.json")["templates"]) {
    if (object.value("id", "") == id) return object;
  }
  throw std::runtime_error("no template " + id);
}

// Looks at direct children only and returns the first of that name. Because the result is a
// reference, a caller can rename the child by assigning to its "name".
Json& Child(Json& object, const std::string& name) {
  for (Json& child : object["children"]) {
    if (child["name"] == name) return child;
  }
  throw std::runtime_error("no child " + name);
}

// Does nothing when no child has the name, unlike the lookups that throw. The case that uses it
// would still notice, since it expects a message that counts 5 children left.
void RemoveChild(Json& object, const std::string& name) {
  Json& children = object["children"];
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]["name"] == name) {
      children.erase(i);
      return;
    }
  }
}

// The end section is an authored object, not a template, so Template() would not find it.
Json& EndSection(ContentTexts& texts) {
  for (Json& object : texts.File("pieces.json")["objects"]) {
    if (object.value("id", "") == "section.end") return object;
  }
  throw std::runtime_error("no end section");
}

}  // namespace

TEST(ContentChecks, FindWhatTheBuildWouldTripOver) {
  const std::string level = "Level.LevelController.";
  const std::string pieces = "Runway.RunwayGenerator.";
  // A count of 1 is the default, so a case names it only when its fault is expected to give more.
  struct Case {
    const char* name;
    std::function<void(ContentTexts&)> change;
    std::string path;      // of the first problem
    std::string message;   // a part of it
    size_t count = 1;      // problems in all
  };
  // One problem for each obstacle (and casualty) level 0 places.
  ContentTexts defaults = ContentTexts::Default();
  // Taken from the default content so that the expected count follows when obstacles are added to
  // level 0. With a map length of 0 there is no piece for any of them to stand on, so each entry
  // gives its own problem.
  const size_t levelZeroPlaces = Levels(defaults)[0]["obstacleSetting"].size();
  // The name of the template level 0 places first, wherever it is authored.
  std::string firstPlaced;
  const Json firstId = Levels(defaults)[0]["obstacleSetting"][0]["obj"];
  // Goes through every file because an obstacle's template need not be in pieces.json. Files
  // without a "templates" list give an empty array here. If nothing matched, the name would stay
  // empty and the first case's message would not be found.
  for (auto& [file, root] : defaults.files) {
    for (const Json& t : root.value("templates", Json::array())) {
      if (t.value("id", "") == firstId) firstPlaced = t["name"];
    }
  }
  // Most cases sit just past a limit. Level 0 lays 9 pieces, numbered 0 to 8, so index 9 is the
  // first that fails. In the last case only level 0 is left in the list, so continuing at level 1
  // leads nowhere.
  const Case cases[] = {
      {"an obstacle on the piece after the last",
       [](ContentTexts& t) { Levels(t)[0]["obstacleSetting"][0]["setting"]["simple"]["index"] = 9; },
       level + "levelList[0].obstacleSetting[0].setting.simple.index",
       "level 0 (\"Warm-up\"), obstacle 0 (\"" + firstPlaced +
           "\"): piece 9 is not laid; the level lays 9 pieces, numbered 0 to 8"},
      {"an obstacle before the first piece",
       [](ContentTexts& t) { Levels(t)[1]["obstacleSetting"][2]["setting"]["simple"]["index"] = -1; },
       level + "levelList[1].obstacleSetting[2].setting.simple.index",
       "expected an integer of at least 0, got -1"},
      {"a counted obstacle past the end",
       [](ContentTexts& t) {
         // The filterType decides which block of the setting is read, so the case must switch it
         // to "Number" as well as fill in "number". The entry counts 3 pieces from index 99 but is
         // expected to give one problem, not three.
         Json& setting = Levels(t)[2]["obstacleSetting"][1]["setting"];
         setting["filterType"] = "Number";
         setting["number"] = {{"index", 99}, {"count", 3}};
       },
       level + "levelList[2].obstacleSetting[1].setting.number.index", "piece 99 is not laid"},
      {"a level that lays nothing with an obstacle",
       [](ContentTexts& t) { Levels(t)[0]["map"]["length"] = 0; },
       level + "levelList[0].obstacleSetting[0].setting.simple.index", "the level lays 0 pieces", levelZeroPlaces},
      {"a level without a name",
       [](ContentTexts& t) { Levels(t)[3]["levelname"] = ""; },
       level + "levelList[3].levelname", "expected a non-empty string (the field is required)"},
      {"a level that leaves its name out",
       [](ContentTexts& t) { Levels(t)[4].erase("levelname"); },
       level + "levelList[4].levelname", "this field is required: give it a non-empty string"},
      {"a piece without \"end\"",
       [](ContentTexts& t) { Child(Template(t, "piece.posts"), "end")["name"] = "End"; },
       pieces + "allRunwayItems[3].obj", "the track piece \"Posts\" lacks a direct child \"end\""},
      {"a piece without its five children after the floor",
       [](ContentTexts& t) { RemoveChild(Template(t, "piece.longStraight"), "right"); },
       pieces + "allRunwayItems[2].obj",
       "lacks the floor and five more direct children (it has 5)"},
      {"a piece entry without a template",
       [](ContentTexts& t) { Runway(t)["allRunwayItems"][2]["obj"] = nullptr; },
       pieces + "allRunwayItems[2].obj", "(the field is required), got null"},
      {"an end section without \"start\"",
       [](ContentTexts& t) { Child(EndSection(t), "start")["name"] = "begin"; },
       pieces + "runwayEnd", "needs a direct child \"start\""},
      {"no pieces for levels that lay some",
       [](ContentTexts& t) { Runway(t)["allRunwayItems"] = Json::array(); },
       pieces + "allRunwayItems", "no track pieces, but level 0 (\"Warm-up\") lays 9"},
      {"water on the last stretch before the finish",
       [](ContentTexts& t) {
         // Moves each water trap of level 0 to piece 8, the last of its nine. The trap then stands
         // at z 61.0 with 7.3 m left to the finish, well under the 45 m that must stay clear. The
         // problem is placed at the level's obstacle list, not at a single entry.
         for (Json& item : Levels(t)[0]["obstacleSetting"]) {
           if (item["obj"] == "hazard.switchToSky") item["setting"]["simple"]["index"] = 8;
         }
       },
       level + "levelList[0].obstacleSetting",
       "level 0 (\"Warm-up\"): a water trap stands at z 61.0, 7.3 m from the finish line, inside the last 45 m "
       "(waterClearBeforeFinish)"},
      {"a first level past the list",
       [](ContentTexts& t) {
         Json& fields = Fields(t.File("levels.json"), "levels");
         fields["deleteAll"] = true;  // otherwise the stored index replaces the authored one
         // The ten levels are numbered 0 to 9, so 10 is the first index past the list.
         fields["levelIndex"] = 10;
       },
       level + "levelIndex", "the first level to play is 10, but the levels run from 0 to 9"},
      {"a loop back to a level that does not exist",
       [](ContentTexts& t) { Levels(t) = Json::array({Levels(t)[0]}); },
       level + "passLevelOne", "continues at level 1, which does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentTexts texts = ContentTexts::Default();
    c.change(texts);
    const CheckedContent checked(texts);
    // The exact count also catches a fault that is reported twice or sets off further problems. It
    // has to be an ASSERT because problems[0] is read next.
    ASSERT_EQ(checked.problems.size(), c.count) << checked.ProblemText();
    EXPECT_EQ(checked.problems[0].path, c.path);
    EXPECT_NE(checked.problems[0].message.find(c.message), std::string::npos)
        << checked.problems[0].message;
    // A line above 0 shows that the problem was traced to a place in the written-out text.
    EXPECT_GT(checked.problems[0].line, 0);
  }
}

TEST(ContentChecks, FindLanesWithoutAMarkerByLayingTheLevel) {
  ContentTexts texts = ContentTexts::Default();
  // The turns join the played pieces and lose their left lane: which obstacles stand on a
  // turn depends on the pieces each level's seed draws. Every obstacle stands on the left lane.
  for (Json& level : Levels(texts)) {
    for (Json& item : level["obstacleSetting"]) {
      Json& setting = item["setting"];
      // The lane must go into the block that the filterType selects, since the other one is not
      // used. The key is spelled "postion" in the content, and the edit has to match it.
      setting[setting["filterType"] == "Number" ? "number" : "simple"]["postion"] = "Left";
    }
  }
  for (const auto& [turn, yaw] : {std::pair{"piece.turnRight", 90}, std::pair{"piece.turnLeft", -90}}) {
    Runway(texts)["allRunwayItems"].push_back({{"obj", turn}, {"rotation", {0, yaw, 0}}});
    // The marker is switched off and not removed. Without the child, the piece would have too few
    // children after its floor and would be reported for that instead of for its missing lane.
    Child(Template(texts, turn), "left")["active"] = false;
  }
  const CheckedContent checked(texts);
  // Keeps the test from passing without checking anything: if the seeds put no obstacle on a turn,
  // the loop below would have nothing to look at.
  ASSERT_FALSE(checked.problems.empty()) << "no Left obstacle stands on a turn: pick another lane";
  for (const auto& problem : checked.problems) {
    EXPECT_NE(problem.message.find("has no active \"left\" marker"), std::string::npos)
        << problem.ToString();
    EXPECT_TRUE(problem.message.find("(\"Turn Right\")") != std::string::npos ||
                problem.message.find("(\"Turn Left\")") != std::string::npos)
        << problem.ToString();
    // The complaint belongs at the lane field of the obstacle's entry in the level, while the
    // message names the piece that lacks the marker.
    EXPECT_TRUE(problem.path.ends_with(".postion")) << problem.path;
  }
}

TEST(ContentChecks, AnEmptyLevelListIsAProblem) {
  ContentTexts texts = ContentTexts::Default();
  Levels(texts) = Json::array();
  const CheckedContent checked(texts);
  // Exactly one problem: the settings that refer to a level, such as the first level to play, must
  // not add complaints of their own when the list is empty.
  ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
  EXPECT_EQ(checked.problems[0].path, "Level.LevelController.levelList");
  EXPECT_NE(checked.problems[0].message.find("at least one entry"), std::string::npos);
}

namespace {

Json& Objects(ContentTexts& texts, const std::string& file) { return texts.File(file)["objects"]; }

// The key picks which list of the file is searched, for example "objects".
Json& ObjectById(ContentTexts& texts, const std::string& file, const std::string& key,
                 const std::string& id) {
  for (Json& object : texts.File(file)[key]) {
    if (object.value("id", "") == id) return object;
  }
  throw std::runtime_error("no object " + id);
}

Json& Scenery(ContentTexts& texts) { return ObjectById(texts, "scenery.json", "objects", "scenery"); }

// Searches by type because the scenery object carries several components, among them
// SceneryBuilder and IslandGenerator. Fields() would reach only the first.
Json& SceneryFields(ContentTexts& texts, const std::string& type) {
  for (Json& component : Scenery(texts)["components"]) {
    if (component["type"] == type) return component["fields"];
  }
  throw std::runtime_error("no component " + type);
}

// A track piece of `count` children (the floor and markers first), added to obstacles.json.
void AddWideTemplate(ContentTexts& texts, const std::string& id, int count) {
  // The six names fill the places that the piece checks look for, and later children are called
  // "Part 6", "Part 7" and so on. With a count of 200 the last is "Part 199", and the template's
  // own object brings the total to 201.
  const char* first[] = {"Cube", "start", "end", "left", "center", "right"};
  Json children = Json::array();
  for (int i = 0; i < count; ++i) {
    children.push_back({{"name", i < 6 ? std::string(first[i]) : "Part " + std::to_string(i)}});
  }
  // The template goes into obstacles.json although the runway that uses it is in pieces.json: ids
  // are looked up across files.
  texts.File("obstacles.json")["templates"].push_back({{"id", id}, {"name", "Wide"}, {"children", children}});
}

}  // namespace

// What the game would only find once it builds or wakes something: check builds and wakes
// everything once, and places each complaint in its file.
TEST(ContentChecks, FindWhatOnlyBuildingOrWakingShows) {
  const std::string level = "Level.LevelController.";
  struct Case {
    const char* name;
    std::function<void(ContentTexts&)> change;
    std::string file;     // of the first problem; "content" for the folder
    std::string path;     // of the first problem
    std::string message;  // a part of it
  };
  // Each case loads without a fault in any single field's form, or fails only once things are
  // built together. The tile map, for example, asks for 256 by 256, which is 65,536 tiles.
  const Case cases[] = {
      {"no level controller at all, as when its file is missing",
       [](ContentTexts& t) {
         // The keys of the file list carry the "content/" prefix, which the names passed to File()
         // leave out.
         std::erase_if(t.files, [](const auto& file) { return file.first == "content/levels.json"; });
       },
       "content", "", "no object has a LevelController, so the game builds no level"},
      {"a joined lane of one point",
       [](ContentTexts& t) {
         // Level 0 lays no piece, so its lanes join the start and end sections only; the
         // start section's left marker goes.
         Levels(t)[0]["map"]["length"] = 0;
         // The obstacles must go too. With no pieces laid, each would be reported as standing on a
         // missing piece, and the lane problem would not come first. With the start marker off,
         // only the end section's is left on the left lane, hence the 1 in the message.
         Levels(t)[0]["obstacleSetting"] = Json::array();
         Json& start = ObjectById(t, "pieces.json", "objects", "section.start");
         Child(start, "left")["active"] = false;
       },
       "content/levels.json", level + "levelList[0]",
       "when level 0 (\"Warm-up\") is built: RunwayGenerator \"Runway\": the left lane has 1 "
       "marker(s), fewer than the two a path needs"},
      {"an obstacle that holds its placer",
       [](ContentTexts& t) { Levels(t)[2]["obstacleSetting"][0]["obj"] = "obstacles"; },
       "content/levels.json", level + "levelList[2].obstacleSetting[0].obj",
       "the template holds the ObstacleGenerator itself"},
      {"a level too big to build",
       [](ContentTexts& t) {
         // The new piece changes every level's track: what stands where is not in question.
         Fields(t.File("levels.json"), "levels")["waterClearBeforeFinish"] = 0;
         // The template has to exist before the runway entry below names it. Its 200 children and
         // the object that holds them make 201 objects for each piece.
         AddWideTemplate(t, "piece.wide", 200);
         Runway(t)["allRunwayItems"].push_back({{"obj", "piece.wide"}});
         // A length of 1000 with pieces of up to 201 objects comes to as many as 201,000 objects,
         // before any obstacle is counted.
         Levels(t)[9]["map"]["length"] = 1000;
       },
       "content/levels.json", level + "levelList[9].map.length",
       "objects (1000 pieces of up to 201 objects each, and the obstacles)"},
      {"a tile map too big to build",
       [](ContentTexts& t) { SceneryFields(t, "SceneryBuilder")["map"]["mapSize"] = {{"x", 256}, {"y", 256}}; },
       "content/scenery.json", "Scenery.SceneryBuilder.map.mapSize", "the tile map would make up to"},
      {"an island row without islands",
       [](ContentTexts& t) { SceneryFields(t, "IslandGenerator")["allIslandItems"] = Json::array(); },
       "content/scenery.json", "Scenery.SceneryBuilder",
       "when the scenery is built: IslandGenerator \"Scenery\": allIslandItems is empty"},
      {"obstacles without a pool",
       [](ContentTexts& t) {
         // The pool is taken out of scene.json, yet the problem is expected in levels.json, at the
         // field that leads to the obstacle placer which needs it. The loop reads the size again
         // on each pass, so the erase also shortens its range.
         Json& objects = Objects(t, "scene.json");
         for (size_t i = 0; i < objects.size(); ++i) {
           if (objects[i].value("id", "") == "pool") objects.erase(i);
         }
       },
       "content/levels.json", level + "obstacleCtrl", "no object has one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentTexts texts = ContentTexts::Default();
    c.change(texts);
    const CheckedContent checked(texts);
    // Unlike the first table, this one does not fix the number of problems, since one fault may
    // show up in several builds. Only the first problem is compared.
    ASSERT_FALSE(checked.problems.empty());
    const auto& p = checked.problems[0];
    EXPECT_EQ(p.file, c.file) << checked.ProblemText();
    EXPECT_EQ(p.path, c.path) << checked.ProblemText();
    EXPECT_NE(p.message.find(c.message), std::string::npos) << checked.ProblemText();
    // A problem of the whole folder belongs to no line, so only those placed in a file must have
    // one.
    if (c.file != "content") {
      EXPECT_GT(p.line, 0);
    }
  }
}

TEST(ContentChecks, ATemplateThatRefusesAValueAsItWakesIsPlacedAtItsField) {
  // No level copies this template: only waking a copy of each template finds it.
  ContentTexts texts = ContentTexts::Default();
  // The negative x in the size is well-formed JSON, and the refusal comes from the collider itself
  // when it wakes. The expected path is made of the template's name, the child's name, the
  // component and the field.
  texts.File("obstacles.json")["templates"].push_back(Json::parse(R"(
      {"id": "obstacle.unused", "name": "Unused", "children": [
        {"name": "Block", "components": [{"type": "BoxCollider", "fields": {"size": [-1, 2, 2]}}]}]})"));
  const CheckedContent checked(texts);
  ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
  const auto& p = checked.problems[0];
  EXPECT_EQ(p.file, "content/obstacles.json");
  EXPECT_EQ(p.path, "Unused/Block.BoxCollider.size");
  EXPECT_NE(p.message.find("when it wakes: BoxCollider on \"Block\": field \"size\""), std::string::npos)
      << p.message;
  // At the field's key in the file as it was written out.
  std::string text;
  for (const auto& [name, dumped] : texts.Dumped()) {
    if (name == "content/obstacles.json") text = dumped;
  }
  // This finds the first "size" in the file, so the expected line is right only while no earlier
  // template or object there has that key. The new template was added at the end of its list.
  const size_t at = text.find("\"size\"");
  EXPECT_EQ(p.line, 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

TEST(ContentChecks, AComponentThatRefusesAValueInALevelsBuildIsReportedOnceAtItsTemplate) {
  ContentTexts texts = ContentTexts::Default();
  for (Json& t : texts.File("obstacles.json")["templates"]) {
    if (t["id"] != "obstacle.pillar") continue;
    for (Json& c : t["children"][0]["components"]) {
      // Replaces all fields of the collider, leaving a size whose y is negative as the only
      // authored value.
      if (c["type"] == "BoxCollider") c["fields"] = {{"size", {1, -3, 1}}};
    }
  }
  const CheckedContent checked(texts);
  // The bad value is met whenever a pillar is made, in a level's build or when the template is
  // woken on its own. The repeats must be merged into one problem, placed at the template and not
  // at a level.
  ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
  EXPECT_EQ(checked.problems[0].path, "Pillar/Column.BoxCollider.size");
}

// The runner runs along z only: a turning piece among a played runway's pieces is a warning
// at its entry, which neither stops the check nor the game. The default content has none.
TEST(ContentChecks, WarnOfTurningPiecesInAPlayedRunway) {
  // Sets the baseline: the one warning expected further down can then only come from the entries
  // added here.
  EXPECT_TRUE(GameContent::FromTexts(ContentTexts::Default().Dumped()).Warnings().empty());
  ContentTexts texts = ContentTexts::Default();
  // The turn bends every level's track: what stands how far from the finish is not in question.
  Fields(texts.File("levels.json"), "levels")["waterClearBeforeFinish"] = 0;
  Json& items = Runway(texts)["allRunwayItems"];
  items.push_back({{"obj", "piece.turnRight"}, {"rotation", {0, 90, 0}}});
  items.push_back({{"obj", "piece.straight"}, {"rotation", {0, 360, 0}}});  // a whole turn is straight
  const GameContent checked = GameContent::FromTexts(texts.Dumped());
  // A warning is not a problem, so the content still counts as good with one present.
  EXPECT_TRUE(checked.Ok()) << checked.ProblemText();
  ASSERT_EQ(checked.Warnings().size(), 1u);
  const engine::ContentProblem& warning = checked.Warnings()[0];
  // The turn was added second to last, so its index is the size less 2: in a list that has grown
  // to 6 entries it would be entry 4. The full turn after it must add no warning of its own.
  EXPECT_EQ(warning.path, "Runway.RunwayGenerator.allRunwayItems[" + std::to_string(items.size() - 2) + "].rotation");
  EXPECT_NE(warning.message.find("\"Turn Right\" turns 90°"), std::string::npos) << warning.message;
  EXPECT_EQ(warning.file, "content/pieces.json");
}
