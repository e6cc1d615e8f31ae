#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/GameEnd.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/bot/AutoplayBot.h"
#include "game/hazards/ObstacleSwitchToSky.h"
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
// stretcher), the results differ from level to level, and the stars they earn are the
// levels' own: three on the first three, one at least on every level.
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
    // The stars are set from this play: three on the first three levels, one at least on all.
    EXPECT_GE(results[i].stars, i < 3 ? 3 : 1);
  }
  std::set<std::pair<int, int>> distinct;
  for (const auto& r : results) distinct.insert({r.saved, r.dead});
  EXPECT_GT(distinct.size(), levels / 2) << "most levels end with results of their own";
}

namespace {

// The default game on level `index`, as a player who left off there would find it.
void StartOn(testing_support::PlayedGame& g, int index) {
  g.scene.prefs().SetInt(LevelController::kLevelIndexKey, index);
  g.scene.RequestReload();
  // The reload comes at the end of this frame, the build in the next one.
  g.scene.Frame(kFrame);
  g.scene.Frame(kFrame);
  ASSERT_EQ(LevelController::instance(g.scene)->builtIndex, index);
}

// The water trap the runner stands in now: the nearest along the track.
float TrapZ(engine::Scene& scene, const PlayerController& runner) {
  std::vector<ObstacleSwitchToSky*> traps;
  scene.FindObjectOfType<ObstacleGenerator>()->gameObject().GetComponentsInChildren(traps, false);
  const float z = runner.transform().Position().z;
  float nearest = std::numeric_limits<float>::infinity();
  for (const ObstacleSwitchToSky* trap : traps) {
    const float at = trap->transform().Position().z;
    if (std::abs(at - z) < std::abs(nearest - z)) nearest = at;
  }
  return nearest;
}

}  // namespace

// How far ahead of the trap a thrown casualty first touches the track: the throw's tuning
// (the casualties' fireUpForce and fireForwardForce) sends it 20 to 35 m, and the levels
// keep water out of the last LevelController.waterClearBeforeFinish metres (more than this
// and 5 m), so what a trap throws comes down before the finish line.
constexpr float kLandingDistance = 35.0f;

// A pile that runs into water on a default level (the careless player runs into one on
// level 4 with a few on the stretcher), with catching turned off from the throw on: each
// thrown body first touches the floor on the track, 0 to kLandingDistance ahead of the trap
// and before the finish line.
TEST(ThrownPile, ComesDownOnTheTrackAheadOfTheTrapAndBeforeTheFinish) {
  testing_support::PlayedGame g{7u};
  StartOn(g, 4);
  const LevelController& level = *LevelController::instance(g.scene);
  EXPECT_GE(level.waterClearBeforeFinish, kLandingDistance + 5.0f);
  AutoplayBot bot(g.scene, 200.0);
  bot.steer = false;
  bot.restart = false;
  std::vector<InjuredPerson*> thrown;
  float trapZ = 0.0f;
  PlayerController& runner = *PlayerController::instance(g.scene);
  runner.left.Add([&](CarriedCasualty& p) {
    if (auto* person = dynamic_cast<InjuredPerson*>(&p); person && p.ThrownOff()) thrown.push_back(person);
  });
  runner.thrownOff.Add([&](int count) {
    // The first throw of a few: what an earlier one took is left alone.
    if (count < 3) {
      thrown.clear();
      return;
    }
    trapZ = TrapZ(g.scene, runner);
    std::vector<InjuredPerson*> everyone;
    for (engine::Transform* root : g.scene.Roots()) root->gameObject().GetComponentsInChildren(everyone, true);
    for (InjuredPerson* p : everyone) p->catchLayer = {};
  });
  for (int frame = 0; frame < 60 * 40 && thrown.size() < 3; ++frame) {
    g.scene.Frame(kFrame);
    bot.AfterFrame();
  }
  ASSERT_GE(thrown.size(), 3u) << "the careless runner carried no pile into water";
  const float finish = g.scene.FindObjectOfType<GameEnd>()->transform().Position().z;
  const float halfWidth = runner.TrackWidth() * 0.5f;
  std::vector<std::optional<engine::Vector3>> touched(thrown.size());
  for (int frame = 0; frame < 60 * 8; ++frame) {
    g.scene.Frame(kFrame);
    for (size_t i = 0; i < thrown.size(); ++i) {
      // The first touch of the floor after a throw takes the casualty off the list it
      // joined as it dropped onto the stretcher.
      if (!touched[i] && !thrown[i]->joinPlayer) touched[i] = thrown[i]->bodyRig->transform().Position();
    }
  }
  for (size_t i = 0; i < thrown.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(touched[i]) << "never came down on the track";
    EXPECT_GE(touched[i]->z - trapZ, 0.0f);
    EXPECT_LE(touched[i]->z - trapZ, kLandingDistance);
    EXPECT_LT(touched[i]->z, finish);
    EXPECT_LE(std::abs(touched[i]->x), halfWidth);
  }
}

// Piles thrown ahead (as water throws them: a few on the stretcher, three times a level) come
// down on the track in front of the runner and get up there, and the bot steers for them
// and catches some again; its lines count both.
TEST(AutoplayBot, CatchesAgainSomeOfAPileThrownAhead) {
  constexpr int kPile = 4;
  constexpr int kThrows = 3;
  int recaught = 0;
  for (int levelIndex : {3, 5, 7}) {
    SCOPED_TRACE(levelIndex);
    testing_support::PlayedGame g{7u};
    StartOn(g, levelIndex);
    AutoplayBot bot(g.scene, 200.0);
    bot.restart = false;
    std::optional<AutoplayBot::LevelResult> result;
    int throws = 0;
    int thrown = 0;
    for (int frame = 0; frame < 60 * 120 && !result; ++frame) {
      g.scene.Frame(kFrame);
      result = bot.AfterFrame();
      PlayerController* runner = PlayerController::instance(g.scene);
      if (throws < kThrows && runner && runner->InjuredCount() >= kPile) {
        ++throws;
        thrown += runner->InjuredCount();
        runner->ThrowToSky();
      }
    }
    ASSERT_TRUE(result && result->finished);
    EXPECT_EQ(throws, kThrows);
    // A casualty caught just before a throw drops onto the stretcher just after it.
    EXPECT_GE(result->thrown, thrown);
    EXPECT_NE(result->Json().find("\"thrown\":" + std::to_string(result->thrown) + ",\"recaught\":" +
                                  std::to_string(result->recaught)),
              std::string::npos)
        << result->Json();
    recaught += result->recaught;
  }
  EXPECT_GE(recaught, 2);
}

// A player who never steers earns one star at most on any default level (each played from a
// run seed of its own, in one game, as CONTINUE plays them).
TEST(AutoplayBot, ACarelessPlayerEarnsAtMostOneStarOnEveryLevel) {
  testing_support::PlayedGame g(1u);
  AutoplayBot bot(g.scene, 200.0);
  bot.steer = false;
  const size_t levels = LevelController::instance(g.scene)->levelList.size();
  std::vector<AutoplayBot::LevelResult> results;
  for (long frame = 0; frame < 60L * 60 * 15 && results.size() < levels; ++frame) {
    g.scene.Frame(kFrame);
    if (auto result = bot.AfterFrame()) {
      results.push_back(*result);
      bot.restart = results.size() < levels;
    }
  }
  ASSERT_EQ(results.size(), levels);
  for (const AutoplayBot::LevelResult& r : results) {
    EXPECT_TRUE(r.finished) << r.Json();
    EXPECT_LE(r.stars, 1) << r.Json();
  }
}
