#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/bot/AutoplayBot.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/game/player/RunnerHits.h"
#include "tests/support/ScreenSize.h"

using engine::Json;
using testing_support::ContentTexts;

namespace {

constexpr double kFrame = 1.0 / 60.0;

Json& Levels(ContentTexts& texts) {
  for (Json& object : texts.File("levels.json")["objects"]) {
    for (Json& component : object["components"]) {
      if (component["type"] == "LevelController") return component["fields"]["levelList"];
    }
  }
  throw std::runtime_error("no LevelController");
}

Json Place(const std::string& obj, int index, const std::string& lane, float wide, engine::Vector3 offset = {}) {
  return {{"obj", obj},
          {"setting",
           {{"filterType", "Simple"},
            {"simple", {{"index", index}, {"postion", lane}, {"wide", wide}, {"offset", {offset.x, offset.y, offset.z}}}}}}};
}

// A game of the default content over a preference store of its own, played by the bot.
struct BotGame : testing_support::PlayedGame {
  AutoplayBot bot{scene, 200.0};

  explicit BotGame(const ContentTexts& texts) : PlayedGame(texts) {
    scene.Frame(kFrame);  // the level is built
  }
};

}  // namespace

// On a level built for it the bot catches what it can reach: it steers round the pillar in
// the middle, runs through the casualty in the left lane, and leaves the one in the right
// lane whose way on is shut by barriers just behind it, rather than run into them.
TEST(AutoplayBot, GoesForTheCasualtiesWithAWayOnAndAroundWhatBlocksIt) {
  ContentTexts texts = ContentTexts::Default();
  Json& levels = Levels(texts);
  Json level = levels[0];
  level["levelname"] = "Bot's course";
  level["obstacleSetting"] = Json::array({
      Place("obstacle.pillar", 1, "Center", 0.8f),
      Place("casualty.sitting.2", 2, "Left", 0.6f),
      Place("casualty.sitting.1", 4, "Right", 0.6f),
      Place("obstacle.barrier", 4, "Right", 0.0f, {0.0f, 0.0f, 1.5f}),
      Place("obstacle.barrier", 4, "Center", 2.0f, {0.0f, 0.0f, 1.5f}),
  });
  levels = Json::array({level, level});
  BotGame g(texts);
  std::vector<InjuredPerson*> placed;
  g.scene.FindObjectOfType<ObstacleGenerator>()->gameObject().GetComponentsInChildren(placed, false);
  ASSERT_EQ(placed.size(), 2u);
  // Left to right by where they stand.
  if (placed[0]->transform().Position().x > placed[1]->transform().Position().x) std::swap(placed[0], placed[1]);
  const engine::Vector3 reachable = placed[0]->transform().Position();
  const engine::Vector3 shutIn = placed[1]->transform().Position();
  const engine::LayerMask solid = testing_support::ObstacleLayers(g.scene);
  g.bot.restart = false;
  std::optional<float> xAtReachable, xAtShutIn;
  int touching = 0;
  std::optional<AutoplayBot::LevelResult> result;
  for (int frame = 0; frame < 60 * 60 && !result; ++frame) {
    const bool carrying = testing_support::Carrying(g.scene);
    g.scene.Frame(kFrame);
    result = g.bot.AfterFrame();
    touching += testing_support::RunnerInHarm(g.scene, solid, carrying) ? 1 : 0;
    const PlayerController* runner = PlayerController::instance(g.scene);
    if (!runner || !runner->running) continue;
    const engine::Vector3 at = runner->transform().Position();
    if (!xAtReachable && at.z >= reachable.z) xAtReachable = at.x;
    if (!xAtShutIn && at.z >= shutIn.z) xAtShutIn = at.x;
  }
  ASSERT_TRUE(result && result->finished);
  ASSERT_TRUE(xAtReachable && xAtShutIn);
  EXPECT_LT(std::abs(*xAtReachable - reachable.x), AutoplayBot::kCatchReach) << "the runner passed the left casualty";
  EXPECT_GT(std::abs(*xAtShutIn - shutIn.x), 1.0f) << "the runner ran for the casualty in front of the barrier";
  EXPECT_EQ(touching, 0) << "frames the runner spent in an obstacle";
}

// Every default level, played through by the bot in one game as a player would play it:
// each ends at its finish line with casualties saved and casualties lost, the runner never
// runs into anything that hurts it (solid obstacles, barriers, water with something on the
// stretcher), and the results differ from level to level.
TEST(AutoplayBot, PlaysEveryDefaultLevelSavingSomeAndLosingSomeOutOfHarmsWay) {
  BotGame g(ContentTexts::Default());
  const size_t levels = LevelController::instance(g.scene)->levelList.size();
  std::vector<AutoplayBot::LevelResult> results;
  std::vector<int> touching(levels, 0);
  engine::LayerMask solid = testing_support::ObstacleLayers(g.scene);
  int load = g.scene.LoadCount();
  for (long frame = 0; frame < 60L * 60 * 15 && results.size() < levels; ++frame) {
    const bool carrying = testing_support::Carrying(g.scene);
    g.scene.Frame(kFrame);
    if (g.scene.LoadCount() != load) {
      load = g.scene.LoadCount();
      solid = testing_support::ObstacleLayers(g.scene);
    }
    if (auto result = g.bot.AfterFrame()) {
      results.push_back(*result);
      g.bot.restart = results.size() < levels;
    } else if (results.size() < levels) {
      touching[results.size()] += testing_support::RunnerInHarm(g.scene, solid, carrying) ? 1 : 0;
    }
  }
  ASSERT_EQ(results.size(), levels);
  for (size_t i = 0; i < levels; ++i) {
    SCOPED_TRACE(results[i].Json());
    EXPECT_EQ(results[i].level, static_cast<int>(i));
    EXPECT_TRUE(results[i].finished);
    EXPECT_GT(results[i].saved, 0);
    EXPECT_LT(results[i].saved, results[i].held) << "casualties the level lost";
    EXPECT_EQ(touching[i], 0) << "frames the runner spent in harm's way";
  }
  std::set<std::pair<int, int>> distinct;
  for (const auto& r : results) distinct.insert({r.saved, r.dead});
  EXPECT_GT(distinct.size(), levels / 2) << "most levels end with results of their own";
}
