/*
 * Checks the default content at growing depth: its texts against the content checks and a
 * generated schema, then the levels and track built from it, then scenes run frame by frame. The
 * static tests read objects straight from the scene that CheckedContent has built, in which no
 * frame is run. The played ones build the same content into a scene of their own through a Load
 * callback and step it with Frame, the first of which builds the level. Where a test goes on to
 * use the built objects, it first asserts that the problem list is empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/content/ContentSchema.h"
#include "engine/content/SchemaValidator.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "tests/game/content/DefaultContent.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using testing_support::CheckedContent;
using testing_support::ContentTexts;

namespace {

// The floor boxes of a piece or section, as centres on the ground (x, z): every box is one
// track width square, turned by multiples of 90°.
std::vector<engine::Vector2> Floors(Transform& piece) {
  std::vector<engine::Vector2> centres;
  piece.ForEachDescendant([&](Transform& t) {
    const std::string& name = t.gameObject().Name();
    // These two names are the only mark of a floor box, so one renamed in the content would drop
    // out of the track checks. Height is dropped: a box at (3.5, -1, 14) becomes (3.5, 14), with
    // the ground's z in the vector's y.
    if (name == "Cube" || name == "Cube Extension") {
      const Vector3 p = t.Position();
      centres.emplace_back(p.x, p.z);
    }
  });
  return centres;
}

// The distance along the axis on which the centres lie further apart. Squares of side w, set
// square to the axes, overlap just when it is below w. With w = 7, centres (0, 0) and (0, 7) give
// 7 and touch, while (0, 0) and (6, 4) give 6 and overlap, though they are about 7.2 apart in a
// straight line.
float Apart(engine::Vector2 a, engine::Vector2 b) {
  return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

}  // namespace

TEST(DefaultContent, LoadsAndPassesEveryCheck) {
  const CheckedContent checked(ContentTexts::Default());
  EXPECT_TRUE(checked.problems.empty()) << checked.ProblemText();
}

TEST(DefaultContent, ValidatesAgainstTheSchema) {
  const ContentTexts texts = ContentTexts::Default();
  const CheckedContent checked(texts);
  // The schema is made from the registered types and this content's own layers, so the content has
  // to be loaded before its texts can be validated.
  const engine::Json schema =
      engine::ContentSchema::Generate(GameTypes::Registry(), &checked.content->Layers());
  const engine::SchemaValidator validator(schema);
  // With no files the loop below would run zero times and pass, hence a minimum.
  ASSERT_GE(texts.files.size(), 4u);
  for (const auto& [name, root] : texts.files) {
    for (const std::string& error : validator.Validate(root)) ADD_FAILURE() << name << error;
  }
}

TEST(DefaultContent, HoldsAGamesWorthOfLevelsAndPieces) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  auto* level = checked.scene->FindObjectOfType<LevelController>();
  ASSERT_TRUE(level && level->map);
  ASSERT_GE(level->levelList.size(), 8u);
  // A set drops repeats, so its size matches the list's at the end only if no two levels share a
  // seed.
  std::set<int32_t> seeds;
  for (size_t i = 0; i < level->levelList.size(); ++i) {
    const LevelItem& item = level->levelList[i];
    seeds.insert(item.map.seed);
    EXPECT_FALSE(item.obstacleSetting.empty()) << i;
    // Track length must rise strictly from one level to the next, while the obstacle count may
    // stay the same but not fall.
    if (i > 0) {
      const LevelItem& before = level->levelList[i - 1];
      EXPECT_GT(item.map.length, before.map.length) << i;
      EXPECT_GE(item.obstacleSetting.size(), before.obstacleSetting.size()) << i;
    }
  }
  EXPECT_EQ(seeds.size(), level->levelList.size());

  const RunwayGenerator& runway = *level->map;
  EXPECT_EQ(runway.runWayWide, 7.0f);
  std::set<float> turns;
  // Templates are told apart by address, so several items that lay the same object count once.
  std::set<const GameObject*> templates;
  for (const RunwayItem& item : runway.allRunwayItems) {
    turns.insert(item.rotation.y);
    templates.insert(item.obj.Get());
  }
  // The runner runs along z: the played track is straight (the turns stay as templates).
  EXPECT_EQ(turns, (std::set<float>{0.0f}));
  EXPECT_GE(templates.size(), 3u);  // a straight and at least two more shapes
  EXPECT_EQ(runway.allRunwayItems[0].rotation, Vector3(0.0f));  // the filler runs straight
}

// A designer's slip shows here first: pieces laid by the game must neither overlap nor
// leave gaps, whatever the seed draws.
TEST(DefaultContent, EveryLevelsTrackJoinsEdgeToEdgeAndNeverCrossesItself) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  auto* level = checked.scene->FindObjectOfType<LevelController>();
  RunwayGenerator& runway = *level->map;
  const float w = runway.runWayWide;
  for (size_t n = 0; n < level->levelList.size(); ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    // Each level is generated in the same scene as the one before, so the sections and the
    // container are read afresh after every call.
    runway.Generate(level->levelList[n].map, /*editor*/ true);
    std::vector<std::vector<engine::Vector2>> chain;
    chain.push_back(Floors(runway.runwayStart->transform()));
    // The container holds the pieces in laying order, then the lane path objects.
    const Transform* container = runway.transform().Find(RunwayGenerator::kContainerName);
    // Entry 0 of the chain is the start section, so piece k lands at k + 1 and the end section
    // comes last: a length of 3 gives five entries. The messages below print k - 1 to get back to
    // the piece's own number.
    for (int k = 0; k < level->levelList[n].map.length; ++k) {
      chain.push_back(Floors(*container->GetChild(k)));
    }
    chain.push_back(Floors(runway.runwayEnd->transform()));
    ASSERT_EQ(chain.size(), static_cast<size_t>(level->levelList[n].map.length) + 2);

    std::vector<engine::Vector2> all;
    for (size_t k = 0; k < chain.size(); ++k) {
      ASSERT_FALSE(chain[k].empty());
      if (k > 0) {
        // The closest pair of squares decides whether two neighbours meet. For w = 7, a nearest
        // distance of 7 passes, 14 leaves a gap one square wide and 3.5 is an overlap.
        float nearest = 1e9f;
        for (auto a : chain[k - 1]) {
          for (auto b : chain[k]) nearest = std::min(nearest, Apart(a, b));
        }
        EXPECT_NEAR(nearest, w, 1e-3f) << "piece " << k - 1 << " does not touch the one before";
      }
      // `all` holds the squares of everything earlier in the chain, not just the neighbour, which
      // is how a track that loops back over itself is caught. A piece's own squares join it only
      // afterwards, so they are not compared with each other.
      for (auto square : chain[k]) {
        for (auto other : all) {
          EXPECT_GE(Apart(square, other), w - 1e-3f) << "piece " << k - 1 << " overlaps the track";
        }
      }
      all.insert(all.end(), chain[k].begin(), chain[k].end());
    }
  }
}

TEST(DefaultContent, PlaysTheFirstLevel) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene scene;
  // Set up before the load, so that errors logged while the content is built count as well as
  // those of the first frame.
  engine::LogCapture log;
  scene.Load([&](engine::Scene& s) {
    auto problems = engine::ContentBuilder::Build(*checked.content, GameTypes::Registry(), s);
    EXPECT_TRUE(problems.empty());
  });
  scene.Frame(1.0f / 60.0f);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines().front();

  const LevelController* level = LevelController::instance(scene);
  ASSERT_TRUE(level);
  const LevelItem& first = level->levelList[static_cast<size_t>(level->levelIndex)];
  const RunwayGenerator* runway = RunwayGenerator::instance(scene);
  ASSERT_TRUE(runway);
  EXPECT_EQ(runway->Points.size(), static_cast<size_t>(first.map.length));
  EXPECT_EQ(runway->transform().Find(RunwayGenerator::kContainerName)->ChildCount(),
            first.map.length + 3);  // the pieces and the three lane path objects
  const GameObject* obstacles = scene.Find(ObstacleGenerator::TileName);
  ASSERT_TRUE(obstacles);
  EXPECT_EQ(obstacles->transform().ChildCount(), static_cast<int>(first.obstacleSetting.size()));
  // Lanes sit a third of the track width either side of the centre line.
  const Transform& left = runway->Points[0].left[0]->transform();
  // For a track 7 wide this is about -2.33.
  EXPECT_NEAR(left.Position().x, -runway->runWayWide / 3.0f, 1e-4f);
}

TEST(DefaultContent, TheReadmesExampleLoadsAndValidates) {
  const std::string readme = testing_support::ReadFile(testing_support::SourceDir() / "README.md");
  const size_t section = readme.find("## Content");
  ASSERT_NE(section, std::string::npos);
  const std::string open = "```json\n";
  const size_t start = readme.find(open, section);
  ASSERT_NE(start, std::string::npos);
  const size_t end = readme.find("```", start + open.size());
  // Leaves out both fences; the opening one is 8 characters long. With start at 100 and end at 150
  // this takes the 42 characters from 108 on.
  const std::string example = readme.substr(start + open.size(), end - start - open.size());

  // The example is the only file here, so it has to pass the checks alone, with nothing borrowed
  // from the default content.
  ContentTexts texts;
  texts.files.emplace_back("README.md", engine::Json::parse(example));
  const CheckedContent checked(texts);
  EXPECT_TRUE(checked.problems.empty()) << checked.ProblemText();
  const engine::Json schema =
      engine::ContentSchema::Generate(GameTypes::Registry(), &checked.content->Layers());
  for (const std::string& error : engine::SchemaValidator(schema).Validate(texts.files[0].second)) {
    ADD_FAILURE() << error;
  }
}

TEST(DefaultContent, AReloadBuildsTheContentAgainWithTheNextLevel) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene scene;
  // The reload runs this callback again, so `checked`, captured by reference, has to outlive the
  // scene; being declared first, it is destroyed last.
  scene.Load([&](engine::Scene& s) {
    EXPECT_TRUE(engine::ContentBuilder::Build(*checked.content, GameTypes::Registry(), s).empty());
  });
  scene.Frame(1.0f / 60.0f);
  ASSERT_TRUE(LevelController::instance(scene));
  const int32_t next = LevelController::instance(scene)->LevelUp();  // what the game-over screen does
  ASSERT_EQ(next, 1);
  scene.RequestReload();
  scene.Frame(1.0f / 60.0f);
  scene.Frame(1.0f / 60.0f);
  EXPECT_EQ(scene.LoadCount(), 2);
  // Looked up again, because the controller used above belonged to the first load.
  const LevelController* level = LevelController::instance(scene);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->levelIndex, 1);  // read back from the store: the content keeps progress
  EXPECT_EQ(RunwayGenerator::instance(scene)->Points.size(),
            static_cast<size_t>(level->levelList[1].map.length));
}

TEST(DefaultContent, ARunnerOnThePlayerLayerCrossingTheFinishEndsTheGame) {
  const CheckedContent checked(ContentTexts::Default());
  ASSERT_TRUE(checked.problems.empty()) << checked.ProblemText();
  engine::Scene scene;
  scene.Load([&](engine::Scene& s) {
    EXPECT_TRUE(engine::ContentBuilder::Build(*checked.content, GameTypes::Registry(), s).empty());
  });
  scene.Frame(0.02f);  // builds the level, which moves the end section to the track's end
  const GameObject* finish = scene.Find("Finish");
  ASSERT_TRUE(finish && MapManager::instance(scene));
  MapManager::instance(scene)->GameStart();

  // A kinematic stand-in for the runner, walked through the trigger along the track.
  const int player = *checked.content->Layers().Find("Player");
  GameObject& runner = scene.CreateObject("Runner");
  runner.SetLayer(player);
  // Kinematic, so gravity and contacts do not push it and its path is just the positions set
  // below.
  runner.AddComponent<engine::Rigidbody>().SetKinematic(true);
  runner.AddComponent<engine::SphereCollider>();
  const Vector3 forward = finish->transform().Forward();
  // Starts 3 units before the finish and 1 above its origin. The last of the 60 steps of 0.1 ends
  // 2.9 past it, so the walk covers both sides, whichever way the section faces.
  const Vector3 from = finish->transform().Position() - forward * 3.0f + Vector3(0, 1, 0);
  for (int step = 0; step < 60 && MapManager::instance(scene)->running; ++step) {
    runner.transform().SetPosition(from + forward * (0.1f * static_cast<float>(step)));
    scene.Frame(0.02f);
  }
  EXPECT_FALSE(MapManager::instance(scene)->running);
}
