/*
 * Checks the game holder and the finish that ends its game. MakeGame loads a scene with a level
 * controller, a runway and a holder of the requested type. The tests then run the first frame for
 * the build, or call GameStart and GameEnd directly and listen to the gameType event.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/PathManager.h"
#include "game/generation/RunwayGenerator.h"

using engine::Scene;

namespace {

// Holder must be usable as the controller's gameCtrl: here MapManager itself or PathManager. The
// returned reference belongs to the scene and is valid only as long as it is.
template <class Holder>
Holder& MakeGame(Scene& scene) {
  Holder* holder = nullptr;
  scene.Load([&](Scene& s) {
    auto& level = s.CreateObject("Level").AddComponent<LevelController>();
    level.levelList.resize(2);
    level.map = &s.CreateObject("Runway").AddComponent<RunwayGenerator>();
    holder = &s.CreateObject("Game").AddComponent<Holder>();
    level.gameCtrl = holder;
  });
  return *holder;
}

}  // namespace

TEST(MapManager, FirstFrameBuildsAndStartEndRaiseTheEventInOrder) {
  Scene scene;
  auto& holder = MakeGame<MapManager>(scene);
  EXPECT_FALSE(holder.nowLevel);
  scene.Frame(0.02f);
  ASSERT_TRUE(holder.nowLevel);
  EXPECT_EQ(holder.nowLevel->map.seed, LevelController::instance(scene)->levelList[0].map.seed);

  std::vector<std::string> heard;
  holder.gameType.Add([&](bool v) { heard.push_back(std::string("a") + (v ? "1" : "0")); });
  holder.gameType.Add([&](bool v) {
    heard.push_back(std::string("b") + (v ? "1" : "0"));
    EXPECT_EQ(holder.running, v);  // the flag is set before the event
  });
  holder.GameStart();
  holder.GameEnd();
  // Listeners hear each event in the order they were added, and the start reaches both before the
  // end reaches either.
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a0", "b0"}));
}

TEST(MapManager, StartWithoutListenersOnlySetsRunning) {
  Scene scene;
  auto& holder = MakeGame<MapManager>(scene);
  holder.GameStart();
  EXPECT_TRUE(holder.running);
}

TEST(MapManager, PathManagerKeepsNoLevelButStillStartsAndEnds) {
  Scene scene;
  auto& holder = MakeGame<PathManager>(scene);
  // This is the frame in which a plain MapManager receives its level, so the empty fields below
  // are PathManager's doing.
  scene.Frame(0.02f);
  EXPECT_FALSE(holder.nowLevel);
  EXPECT_FALSE(holder.currentMap);
  int events = 0;
  holder.gameType.Add([&](bool) { ++events; });
  holder.GameStart();
  holder.GameEnd();
  EXPECT_EQ(events, 2);
  // The lookup by the base type also finds the derived holder.
  EXPECT_EQ(MapManager::instance(scene), &holder);
}

TEST(GameEnd, OnlyPlayerLayersEndARunningGame) {
  Scene scene;
  auto& holder = MakeGame<MapManager>(scene);
  auto& finish = scene.CreateObject("Finish").AddComponent<GameEnd>();
  // The mask has one bit per layer: bit 9 admits the runner on layer 9, while the casualty on
  // layer 10 falls outside it.
  finish.player.bits = 1u << 9;
  auto& runner = scene.CreateObject("Runner");
  runner.SetLayer(9);
  auto& casualty = scene.CreateObject("Casualty");
  casualty.SetLayer(10);
  int ends = 0;
  // Counts only the false events, so GameStart does not add to the ends.
  holder.gameType.Add([&](bool v) { ends += v ? 0 : 1; });

  finish.OnEnter(runner);  // before the start: ignored
  EXPECT_EQ(ends, 0);
  holder.GameStart();
  finish.OnEnter(casualty);
  EXPECT_TRUE(holder.running);
  finish.OnEnter(runner);
  EXPECT_FALSE(holder.running);
  EXPECT_EQ(ends, 1);
  finish.OnEnter(runner);  // a second collider of the runner after the end
  EXPECT_EQ(ends, 1);
}
