#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/bot/AutoplayBot.h"
#include "game/replay/StateHash.h"
#include "tests/game/content/DefaultContent.h"

// A run is reproducible: the same level with the same run seed and the same inputs (here
// the bot's, which reads only the game) ends in the same state, however often it is played
// in one process and whatever was played before it.

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr uint32_t kRunSeed = 7;

struct Ended {
  uint64_t hash = 0;
  AutoplayBot::LevelResult result;
};

// `levels` levels from `first` on, in one game (a level reached through CONTINUE after the
// one before), the bot steering or careless: the state and the result at each game-over
// screen.
std::vector<Ended> Play(int first, int levels, bool steer) {
  testing_support::PlayedGame game{kRunSeed};
  game.scene.FindObjectOfType<LevelController>()->levelIndex = first;
  AutoplayBot bot(game.scene, 200.0);
  bot.steer = steer;
  std::vector<Ended> ended;
  for (long frame = 0; frame < 60L * 200 * levels && static_cast<int>(ended.size()) < levels; ++frame) {
    game.scene.Frame(kFrame);
    if (std::optional<AutoplayBot::LevelResult> result = bot.AfterFrame()) {
      ended.push_back({StateHash::Of(game.scene), *result});
    }
  }
  EXPECT_EQ(static_cast<int>(ended.size()), levels);
  return ended;
}

class ReproducibleRun : public testing::TestWithParam<bool> {};

}  // namespace

TEST_P(ReproducibleRun, FiveTimesInOneProcessTheSameGame) {
  const std::vector<Ended> first = Play(2, 1, GetParam());
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].result.runSeed, kRunSeed);
  EXPECT_TRUE(first[0].result.finished);
  for (int run = 1; run < 5; ++run) {
    const std::vector<Ended> again = Play(2, 1, GetParam());
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].hash, first[0].hash) << "run " << run;
    EXPECT_EQ(again[0].result.Json(), first[0].result.Json()) << "run " << run;
  }
}

TEST_P(ReproducibleRun, ALevelAfterThreeOthersIsTheLevelPlayedAlone) {
  const std::vector<Ended> alone = Play(3, 1, GetParam());
  const std::vector<Ended> chain = Play(0, 4, GetParam());
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[3].result.level, 3);
  EXPECT_EQ(chain[3].hash, alone[0].hash);
  EXPECT_EQ(chain[3].result.Json(), alone[0].result.Json());
}

INSTANTIATE_TEST_SUITE_P(BotAndCareless, ReproducibleRun, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& run) { return run.param ? "Steering" : "Careless"; });
