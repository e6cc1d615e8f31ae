#include <gtest/gtest.h>

#include <functional>

#include "tests/game/content/DefaultContent.h"

using engine::Json;
using testing_support::CheckedContent;
using testing_support::ContentTexts;

namespace {

Json& Fields(Json& file, const std::string& objectId) {
  for (Json& object : file["objects"]) {
    if (object.value("id", "") == objectId) return object["components"][0]["fields"];
  }
  throw std::runtime_error("no object " + objectId);
}

Json& Levels(ContentTexts& texts) { return Fields(texts.File("levels.json"), "levels")["levelList"]; }
Json& Runway(ContentTexts& texts) { return Fields(texts.File("pieces.json"), "runway"); }

Json& Template(ContentTexts& texts, const std::string& id) {
  for (Json& object : texts.File("pieces.json")["templates"]) {
    if (object.value("id", "") == id) return object;
  }
  throw std::runtime_error("no template " + id);
}

Json& Child(Json& object, const std::string& name) {
  for (Json& child : object["children"]) {
    if (child["name"] == name) return child;
  }
  throw std::runtime_error("no child " + name);
}

void RemoveChild(Json& object, const std::string& name) {
  Json& children = object["children"];
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i]["name"] == name) {
      children.erase(i);
      return;
    }
  }
}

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
  struct Case {
    const char* name;
    std::function<void(ContentTexts&)> change;
    std::string path;      // of the first problem
    std::string message;   // a part of it
    size_t count = 1;      // problems in all
  };
  const Case cases[] = {
      {"an obstacle on the piece after the last",
       [](ContentTexts& t) { Levels(t)[0]["obstacleSetting"][0]["setting"]["simple"]["index"] = 6; },
       level + "levelList[0].obstacleSetting[0].setting.simple.index",
       "level 0 (\"1 Warm-up\"), obstacle 0 (\"Pillar\"): piece 6 is not laid; the level lays 6 pieces, "
       "numbered 0 to 5"},
      {"an obstacle before the first piece",
       [](ContentTexts& t) { Levels(t)[1]["obstacleSetting"][2]["setting"]["simple"]["index"] = -1; },
       level + "levelList[1].obstacleSetting[2].setting.simple.index",
       "expected an integer of at least 0, got -1"},
      {"a counted obstacle past the end",
       [](ContentTexts& t) {
         Json& setting = Levels(t)[2]["obstacleSetting"][1]["setting"];
         setting["filterType"] = "Number";
         setting["number"] = {{"index", 99}, {"count", 3}};
       },
       level + "levelList[2].obstacleSetting[1].setting.number.index", "piece 99 is not laid"},
      {"a level that lays nothing with an obstacle",
       [](ContentTexts& t) { Levels(t)[0]["map"]["length"] = 0; },
       level + "levelList[0].obstacleSetting[0].setting.simple.index", "the level lays 0 pieces", 2},
      {"a piece without \"end\"",
       [](ContentTexts& t) { Child(Template(t, "piece.posts"), "end")["name"] = "End"; },
       pieces + "allRunwayItems[3].obj", "the track piece \"Posts\" lacks a direct child \"end\""},
      {"a piece without its five children after the floor",
       [](ContentTexts& t) { RemoveChild(Template(t, "piece.turnLeft"), "right"); },
       pieces + "allRunwayItems[5].obj",
       "lacks the floor and five more direct children (it has 5)"},
      {"a piece entry without a template",
       [](ContentTexts& t) { Runway(t)["allRunwayItems"][2]["obj"] = nullptr; },
       pieces + "allRunwayItems[2].obj", "(the field is required), got null"},
      {"an end section without \"start\"",
       [](ContentTexts& t) { Child(EndSection(t), "start")["name"] = "begin"; },
       pieces + "runwayEnd", "needs a direct child \"start\""},
      {"no pieces for levels that lay some",
       [](ContentTexts& t) { Runway(t)["allRunwayItems"] = Json::array(); },
       pieces + "allRunwayItems", "no track pieces, but level 0 (\"1 Warm-up\") lays 6"},
      {"a first level past the list",
       [](ContentTexts& t) {
         Json& fields = Fields(t.File("levels.json"), "levels");
         fields["deleteAll"] = true;  // otherwise the stored index replaces the authored one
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
    ASSERT_EQ(checked.problems.size(), c.count) << checked.ProblemText();
    EXPECT_EQ(checked.problems[0].path, c.path);
    EXPECT_NE(checked.problems[0].message.find(c.message), std::string::npos)
        << checked.problems[0].message;
    EXPECT_GT(checked.problems[0].line, 0);
  }
}

TEST(ContentChecks, FindLanesWithoutAMarkerByLayingTheLevel) {
  ContentTexts texts = ContentTexts::Default();
  // Only the turns lose their left lane: which obstacles stand on a turn depends on the
  // pieces each level's seed draws.
  for (const char* turn : {"piece.turnRight", "piece.turnLeft"}) {
    Child(Template(texts, turn), "left")["active"] = false;
  }
  const CheckedContent checked(texts);
  ASSERT_FALSE(checked.problems.empty()) << "no Left obstacle stands on a turn: pick another lane";
  for (const auto& problem : checked.problems) {
    EXPECT_NE(problem.message.find("has no active \"left\" marker"), std::string::npos)
        << problem.ToString();
    EXPECT_TRUE(problem.message.find("(\"Turn Right\")") != std::string::npos ||
                problem.message.find("(\"Turn Left\")") != std::string::npos)
        << problem.ToString();
    EXPECT_TRUE(problem.path.ends_with(".postion")) << problem.path;
  }
}

TEST(ContentChecks, AnEmptyLevelListIsAProblem) {
  ContentTexts texts = ContentTexts::Default();
  Levels(texts) = Json::array();
  const CheckedContent checked(texts);
  ASSERT_EQ(checked.problems.size(), 1u) << checked.ProblemText();
  EXPECT_EQ(checked.problems[0].path, "Level.LevelController.levelList");
  EXPECT_NE(checked.problems[0].message.find("at least one entry"), std::string::npos);
}
