/*
 * Checks that the default content lays out the same level on every build. A level is built in a
 * scene of its own and written out as JSON text, which is then compared either with a stored dump,
 * numbers within tolerances, or byte for byte with a second build. The last test does without that
 * helper: it lets the scene's first frame do the building and counts what hangs under the
 * generated containers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameTypes.h"
#include "game/flow/LevelController.h"
#include "game/generation/LevelDump.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"
#include "tests/support/TempDir.h"

using nlohmann::json;

namespace {

// The default content as the game plays it: a fresh scene built from content/, and level
// `index` built the way the game builds it at scene load.
struct DefaultLevel {
  // ASSERT macros return from the function and cannot be used in a constructor, so problems are
  // recorded with EXPECT and the build goes on. Without a controller it stops early, leaving the
  // pointer null and the dump empty, so a test checks the pointer before it parses the dump.
  explicit DefaultLevel(int index) {
    auto loaded = engine::ContentLoader::LoadFolder(testing_support::SourceDir() / "content");
    EXPECT_TRUE(loaded.problems.empty());
    content = loaded.content;
    scene.Load([&](engine::Scene& s) {
      auto problems = engine::ContentBuilder::Build(*content, GameTypes::Registry(), s);
      EXPECT_TRUE(problems.empty());
    });
    controller = LevelController::instance(scene);
    if (!controller) return;
    // No frame has run yet, so the level comes from this direct call. BuildLevel takes no
    // argument; the index has to be set first.
    controller->levelIndex = index;
    controller->BuildLevel();
    dump = LevelDump::Write(index, controller->levelList[static_cast<size_t>(index)], *controller->map,
                            *controller->obstacleCtrl);
  }

  // Declared before the scene, so it is destroyed after it.
  std::shared_ptr<const engine::Content> content;
  engine::Scene scene;
  LevelController* controller = nullptr;
  std::string dump;
};

// Null or text counts as a mismatch instead of making get throw. The bound itself still passes.
bool Near(const json& a, const json& b, double eps) {
  return a.is_number() && b.is_number() && std::abs(a.get<double>() - b.get<double>()) <= eps;
}

// Compares around the circle, so a yaw that wraps still matches: 359.9995 and 0.0003 differ by
// 359.9992, and 360 minus that is 0.0008, within the tolerance.
bool SameAngle(const json& a, const json& b) {
  if (!a.is_number() || !b.is_number()) return false;
  const double d = std::fmod(std::abs(a.get<double>() - b.get<double>()), 360.0);
  return std::min(d, 360.0 - d) <= 1e-3;
}

// Entries are matched by index, so a changed order fails too. The size check comes first because
// the loop indexes both arrays; when it fails, only this helper returns and the calling test
// carries on.
void ExpectSamePlacement(const json& actual, const json& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(what + " " + std::to_string(i));
    EXPECT_EQ(actual[i]["template"], expected[i]["template"]);
    for (size_t axis = 0; axis < 3; ++axis) {
      EXPECT_TRUE(Near(actual[i]["position"][axis], expected[i]["position"][axis], 1e-3))
          << actual[i]["position"] << " vs " << expected[i]["position"];
    }
    EXPECT_TRUE(SameAngle(actual[i]["yaw"], expected[i]["yaw"])) << actual[i]["yaw"] << " vs " << expected[i]["yaw"];
  }
}

}  // namespace

// The stored expectation is what `stretcher-run dump-level 0` printed when the level was
// last reviewed. A change to the generators or to level 0's content shows up here; when the
// change is meant, review the new layout and store it:
//   build/app/stretcher-run dump-level 0 > tests/game/generation/golden/level0.json
TEST(GoldenLevel, DefaultLevelZeroLaysTheStoredPiecesAndObstacles) {
  DefaultLevel level(0);
  ASSERT_NE(level.controller, nullptr);
  const std::string stored =
      testing_support::ReadFile(testing_support::SourceDir() / "tests/game/generation/golden/level0.json");
  // Parsing empty text would throw, so an empty read ends the test here with a plain failure.
  ASSERT_FALSE(stored.empty());
  const json expected = json::parse(stored);
  const json actual = json::parse(level.dump);
  // Every failure below prints the whole new dump along with it.
  SCOPED_TRACE("the level now lays:\n" + level.dump);

  for (const char* key : {"level", "levelname", "length", "seed", "runWayWide"}) {
    EXPECT_EQ(actual[key], expected[key]) << key;
  }
  ExpectSamePlacement(actual["pieces"], expected["pieces"], "piece");
  ExpectSamePlacement(actual["obstacles"], expected["obstacles"], "obstacle");
  for (const char* lane : {"left", "center", "right"}) {
    SCOPED_TRACE(lane);
    const json& a = actual["lanes"][lane];
    const json& e = expected["lanes"][lane];
    // A lane may be null, but then it must be null on both sides; only after that is it skipped.
    ASSERT_EQ(a.is_null(), e.is_null());
    if (e.is_null()) continue;
    for (const char* end : {"first", "last"}) {
      for (size_t axis = 0; axis < 3; ++axis) EXPECT_TRUE(Near(a[end][axis], e[end][axis], 1e-3)) << end;
    }
    EXPECT_TRUE(Near(a["length"], e["length"], 1e-2));
  }
}

TEST(GoldenLevel, EveryDefaultLevelBuildsTheSameBytesTwice) {
  int levels = 0;
  {
    // The inner block destroys the probe's scene before the loop builds its own.
    DefaultLevel probe(0);
    ASSERT_NE(probe.controller, nullptr);
    levels = static_cast<int>(probe.controller->levelList.size());
  }
  for (int index = 0; index < levels; ++index) {
    SCOPED_TRACE("level " + std::to_string(index));
    // Created inside the loop and ahead of both builds, so it covers the two of them and starts
    // empty for each level.
    engine::LogCapture log;
    const DefaultLevel first(index);
    const DefaultLevel second(index);
    EXPECT_EQ(first.dump, second.dump);
    // Every obstacle of the level is placed, and the build reports nothing.
    const json dump = json::parse(first.dump);
    const auto& items = first.controller->levelList[static_cast<size_t>(index)].obstacleSetting;
    EXPECT_EQ(dump["obstacles"].size(), items.size());
    EXPECT_EQ(dump["pieces"].size(), static_cast<size_t>(dump["length"].get<int>()));
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines().front();
  }
}

TEST(DefaultScene, FirstFrameBuildsTheLevelAndTheScenery) {
  auto loaded = engine::ContentLoader::LoadFolder(testing_support::SourceDir() / "content");
  ASSERT_TRUE(loaded.problems.empty());
  engine::Scene scene;
  scene.Load([&](engine::Scene& s) { engine::ContentBuilder::Build(*loaded.content, GameTypes::Registry(), s); });
  LevelController* controller = LevelController::instance(scene);
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(controller->map->Points.empty());  // nothing is laid before the first frame

  // Capture starts after the load, so only messages from the first frame count.
  engine::LogCapture log;
  scene.Frame(0.02f);
  EXPECT_TRUE(log.ErrorLines().empty()) << log.ErrorLines().front();
  // The game-state holder's first frame builds the current level.
  const LevelItem& level = controller->levelList[static_cast<size_t>(controller->levelIndex)];
  EXPECT_EQ(controller->map->Points.size(), static_cast<size_t>(level.map.length));
  const engine::Transform* obstacles = controller->obstacleCtrl->transform().Find(ObstacleGenerator::TileName);
  ASSERT_NE(obstacles, nullptr);
  EXPECT_EQ(obstacles->ChildCount(), static_cast<int>(level.obstacleSetting.size()));
  for (const engine::Transform* o : obstacles->Children()) EXPECT_TRUE(o->gameObject().ActiveInHierarchy());
  ASSERT_NE(controller->map->PathCenterCreator(), nullptr);

  // The scenery script's first frame builds the island row and the tile map.
  const engine::GameObject* scenery = scene.Find("Scenery");
  ASSERT_NE(scenery, nullptr);
  const engine::Transform* islands = scenery->transform().Find("Generated Island");
  ASSERT_NE(islands, nullptr);
  EXPECT_EQ(islands->ChildCount(), 12);
  const engine::Transform* yard = scenery->transform().Find("Generated Map");
  ASSERT_NE(yard, nullptr);
  int tiles = 0;
  int crates = 0;
  for (const engine::Transform* c : yard->Children()) {
    // The comparison adds 1 when the name matches and 0 otherwise.
    tiles += c->gameObject().Name() == "Yard Tile (Clone)";
    crates += c->gameObject().Name() == "Yard Crate (Clone)";
  }
  EXPECT_EQ(tiles, 63);
  // Bounds instead of an exact count, since a draw can end without a crate. The upper one is 0.3 ×
  // 63 = 18.9, cut down to 18.
  EXPECT_GT(crates, 0);
  EXPECT_LE(crates, 18);  // 0.3 of 63 tiles: 18 draws at most
}
