/*
 * Checks how a level controller chooses, stores, builds and advances its level index. LevelScene
 * wires a controller, an optional runway and a holder together. The tests then call BuildLevel or
 * LevelUp by hand, or run one frame so that the holder starts the build. Results are read from the
 * built index, the holder's level, the shared random generator, the captured log and the
 * preference file. Where it matters that a value reached the disk, a second PrefStore is opened on
 * the same file.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/generation/RunwayGenerator.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/TempDir.h"

using engine::PrefStore;
using engine::Scene;

namespace {

// A scene with a level controller of `levels` levels (seeds 100, 101, ...), created inside
// one build so that the fields below are set before it wakes.
struct LevelScene {
  // LevelUp writes through this store long after construction, so the store must be declared
  // before the LevelScene and outlive it.
  explicit LevelScene(PrefStore& prefs) : scene(&prefs) {}

  LevelController& Make(int levels, bool deleteAll, int editorIndex = 0, bool withRunway = true) {
    // The build ends as Make returns, and the controller wakes then: callers see an index already
    // read from the store. Fields they set afterwards, such as loopLevel, come too late for waking
    // but in time for LevelUp and BuildLevel.
    auto build = scene.Build();
    auto& go = scene.CreateObject("Level");
    controller = &go.AddComponent<LevelController>();
    controller->deleteAll = deleteAll;
    controller->levelIndex = editorIndex;
    for (int i = 0; i < levels; ++i) {
      LevelItem item;
      // The seed tells which level was built: seed 102 can only come from index 2.
      item.map.seed = 100 + i;
      controller->levelList.push_back(item);
    }
    if (withRunway) controller->map = &scene.CreateObject("Runway").AddComponent<RunwayGenerator>();
    holder = &scene.CreateObject("Game").AddComponent<MapManager>();
    controller->gameCtrl = holder;
    return *controller;
  }

  // The scene owns the objects behind the two pointers below, so they are valid only while it
  // lives.
  Scene scene;
  LevelController* controller = nullptr;
  MapManager* holder = nullptr;
};

}  // namespace

TEST(LevelController, CreationReadsOrClearsTheStoredIndex) {
  struct Case {
    const char* name;
    bool store;      // whether a value is stored before the load
    int stored;
    bool deleteAll;
    int editorIndex;
    int expectedIndex;
  };
  // The editor index differs from the expected one wherever the store should decide, so a
  // controller that left its field alone would fail those rows.
  const Case cases[] = {
      {"nothing stored", false, 0, false, 2, 0},
      {"stored 0", true, 0, false, 2, 0},
      {"stored negative", true, -4, false, 2, 0},
      {"stored 3 of five", true, 3, false, 0, 3},
      {"deleteAll keeps the editor index", true, 3, true, 2, 2},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    const auto file = dir.File("prefs.json");
    // The temporary store is gone before the next one opens the file, so the value has to travel
    // through the disk as between two launches.
    if (c.store) PrefStore(file).SetInt("levelIndex", c.stored);
    PrefStore prefs(file);
    // An unrelated key tells a full clear from the removal of levelIndex alone.
    prefs.SetInt("other", 9);
    LevelScene level(prefs);
    level.Make(5, c.deleteAll, c.editorIndex);
    EXPECT_EQ(level.controller->levelIndex, c.expectedIndex) << c.name;
    if (c.deleteAll) {
      // Every key is gone, in memory and on disk.
      EXPECT_FALSE(prefs.HasKey("other")) << c.name;
      EXPECT_FALSE(PrefStore(file).HasKey("levelIndex")) << c.name;
      EXPECT_FALSE(PrefStore(file).HasKey("other")) << c.name;
    } else {
      EXPECT_EQ(prefs.GetInt("other"), 9) << c.name;
    }
    EXPECT_EQ(LevelController::instance(level.scene), level.controller);
    EXPECT_FLOAT_EQ(engine::PhysicsWorld::Of(level.scene).Settings().defaultMaxDepenetrationVelocity, 1.5f);
  }
}

// With 5 levels, the step from 2 gives 3. The step from 4 would give 5, past the end: looping
// restarts at 1, or at 0 when passLevelOne is off, and without looping the index stays at 4.
TEST(LevelController, LevelUpAdvancesLoopsAndStores) {
  struct Case {
    int levels;
    int from;
    bool loopLevel;
    bool passLevelOne;
    int expected;
  };
  const Case cases[] = {
      {5, 2, true, true, 3},   {5, 4, true, true, 1},  {5, 4, true, false, 0},
      {5, 4, false, true, 4},  {5, 4, false, false, 4}, {1, 0, true, true, 1},
      {1, 0, true, false, 0},  {2, 0, false, true, 1},
      // The largest index a stored or edited value can give: the step past it cannot
      // overflow into a negative index.
      {5, INT32_MAX, true, true, 1}, {5, INT32_MAX, true, false, 0}, {5, INT32_MAX, false, true, 4},
  };
  for (const Case& c : cases) {
    testing_support::TempDir dir;
    PrefStore prefs(dir.File("prefs.json"));
    LevelScene level(prefs);
    // Passing deleteAll makes the controller keep c.from on waking, so each row starts from its
    // own index without storing one first.
    auto& controller = level.Make(c.levels, true, c.from);
    controller.loopLevel = c.loopLevel;
    controller.passLevelOne = c.passLevelOne;
    EXPECT_EQ(controller.LevelUp(), c.expected)
        << c.levels << " levels from " << c.from << " loop " << c.loopLevel << " pass " << c.passLevelOne;
    // A second store reads the file while the first is still open, so LevelUp itself must have
    // written the index, not a later shutdown.
    EXPECT_EQ(PrefStore(dir.File("prefs.json")).GetInt("levelIndex"), c.expected);
  }
}

TEST(LevelController, StoredIndexCarriesToTheNextLoadWithoutDeleteAll) {
  testing_support::TempDir dir;
  const auto file = dir.File("prefs.json");
  {
    PrefStore prefs(file);
    LevelScene first(prefs);
    // Nothing is stored yet, so the controller wakes at 0 and LevelUp stores 1. The block then
    // closes the store before the next launch opens the file.
    first.Make(5, false).LevelUp();
  }
  PrefStore prefs(file);  // a new launch
  LevelScene second(prefs);
  EXPECT_EQ(second.Make(5, false).levelIndex, 1);
}

TEST(LevelController, TheLargestStoredIndexBuildsTheLastLevelAndStepsBackToTheLoop) {
  testing_support::TempDir dir;
  const auto file = dir.File("prefs.json");
  testing_support::WriteFile(file, "{\"levelIndex\": 2147483647}");
  PrefStore prefs(file);
  LevelScene level(prefs);
  auto& controller = level.Make(5, false);
  engine::LogCapture log;
  controller.BuildLevel();
  EXPECT_EQ(controller.builtIndex, 4);
  // The result 1 relies on loopLevel and passLevelOne being on by default, as nothing here sets
  // them.
  EXPECT_EQ(controller.LevelUp(), 1);
  EXPECT_EQ(PrefStore(file).GetInt("levelIndex"), 1);
}

TEST(LevelController, BuildReportsMissingLevelsAndRunwayAndStops) {
  PrefStore prefs;
  {
    LevelScene level(prefs);
    // The runway is present here, so the empty list alone must stop the build.
    level.Make(0, true);
    engine::LogCapture log;
    level.controller->BuildLevel();
    EXPECT_EQ(log.ErrorLines(), (std::vector<std::string>{"Put some level information"}));
    EXPECT_FALSE(level.holder->nowLevel);
  }
  {
    LevelScene level(prefs);
    level.Make(3, true, 0, /*withRunway=*/false);
    engine::LogCapture log;
    level.controller->BuildLevel();
    EXPECT_EQ(log.ErrorLines(), (std::vector<std::string>{"No RunwayGenerator"}));
    EXPECT_FALSE(level.holder->nowLevel);
  }
}

TEST(LevelController, BuildReseedsTheSharedGeneratorAndHandsOverTheLevel) {
  PrefStore prefs;
  LevelScene level(prefs);
  auto& controller = level.Make(3, true, 1);
  // Moves the generator off its start, so the comparison below holds only if the build reseeds it.
  controller.Rand.NextDouble();
  controller.BuildLevel();
  // Level 1 has seed 100 + 1. The first number drawn after the build must equal the first of a
  // fresh generator, so the build has to leave the sequence at its beginning.
  engine::SeededRandom expected(101);
  EXPECT_EQ(controller.Rand.NextDouble(), expected.NextDouble());
  EXPECT_EQ(controller.builtIndex, 1);
  ASSERT_TRUE(level.holder->nowLevel);
  EXPECT_EQ(level.holder->nowLevel->map.seed, 101);
  EXPECT_EQ(level.holder->currentMap.Get(), controller.map.Get());
  // A second build restarts the same sequence.
  controller.BuildLevel();
  engine::SeededRandom again(101);
  EXPECT_EQ(controller.Rand.NextDouble(), again.NextDouble());
}

TEST(LevelController, AnIndexOutsideTheListBuildsTheLastLevelWithOneErrorLine) {
  struct Case {
    int index;
  };
  // One past the end, far past it and below zero all lead to index 2, seed 102. deleteAll lets -2
  // reach BuildLevel; a stored negative would already have become 0 on waking.
  for (const Case c : {Case{3}, Case{7}, Case{-2}}) {
    PrefStore prefs;
    LevelScene level(prefs);
    auto& controller = level.Make(3, true, c.index);
    engine::LogCapture log;
    controller.BuildLevel();
    EXPECT_EQ(log.ErrorLines().size(), 1u) << c.index;
    EXPECT_EQ(controller.builtIndex, 2) << c.index;
    EXPECT_EQ(level.holder->nowLevel->map.seed, 102) << c.index;
  }
  // A stored index past the list, as after an update that removed levels.
  testing_support::TempDir dir;
  PrefStore(dir.File("p.json")).SetInt("levelIndex", 9);
  PrefStore prefs(dir.File("p.json"));
  LevelScene level(prefs);
  auto& controller = level.Make(4, false);
  engine::LogCapture log;
  level.scene.Frame(0.02f);  // the holder's first frame builds
  EXPECT_EQ(controller.builtIndex, 3);
  // The build falls back to level 3 but does not write that back: the index keeps its stored 9.
  EXPECT_EQ(controller.levelIndex, 9);
  EXPECT_EQ(level.holder->nowLevel->map.seed, 103);
  EXPECT_EQ(log.ErrorLines().size(), 1u);
}

TEST(LevelController, WhatTheBuildKeptOutlivesAChangeOfTheLevelList) {
  PrefStore prefs;
  LevelScene level(prefs);
  auto& controller = level.Make(3, true, 2);
  controller.levelList[2].levelname = "Last";
  controller.levelList[2].map.length = 0;
  controller.BuildLevel();
  // Levels removed, and the list's storage given back, as a tool editing levels would.
  controller.levelList.clear();
  // Freeing the storage and filling a new list means a pointer into the old one would dangle, and
  // index 2 would name a fresh item. The holder and the runway must therefore own copies.
  controller.levelList.shrink_to_fit();
  controller.levelList.resize(40);
  ASSERT_TRUE(level.holder->nowLevel);
  EXPECT_EQ(level.holder->nowLevel->levelname, "Last");
  EXPECT_EQ(level.holder->nowLevel->map.seed, 102);
  EXPECT_EQ(controller.map->currentRunway.seed, 102);
}

// The push-out limit is content's: the controller's field (1.5 when content leaves it out)
// replaces whatever the content's physics key says as the controller wakes.
TEST(LevelController, SetsThePushOutLimitFromItsContentAsItWakes) {
  const struct {
    const char* name;
    std::optional<float> field;
    float expected;
  } cases[] = {{"left out", std::nullopt, 1.5f}, {"given", 0.75f, 0.75f}};
  for (const auto& c : cases) {
    testing_support::ContentTexts texts = testing_support::ContentTexts::Default();
    // 4.0 matches neither expected value, so it would show up if the physics key won over the
    // controller.
    texts.File("scene.json")["physics"]["defaultMaxDepenetrationVelocity"] = 4.0f;
    engine::Json& fields = texts.File("levels.json")["objects"][0]["components"][0]["fields"];
    // The edit goes by position, so this stops the test if another component ever comes first in
    // the content.
    ASSERT_EQ(texts.File("levels.json")["objects"][0]["components"][0]["type"], "LevelController");
    fields.erase("maxDepenetrationVelocity");
    if (c.field) fields["maxDepenetrationVelocity"] = *c.field;
    testing_support::PlayedGame game(texts);
    EXPECT_FLOAT_EQ(engine::PhysicsWorld::Of(game.scene).Settings().defaultMaxDepenetrationVelocity, c.expected)
        << c.name;
  }
}
