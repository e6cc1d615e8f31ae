#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/GameContent.h"
#include "game/bot/AutoplayBot.h"
#include "game/flow/LevelController.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

namespace played_game {

constexpr double kFrame = 1.0 / 60.0;

// The whole game from its content on a screen `width` by `height`, with the bot to play it
// (it does not restart a finished level), every load from the same run seed.
struct PlayedGame {
  GameContent content = GameContent::Load(testing_support::SourceDir() / "content");
  engine::Scene scene;
  testing_support::ScreenSize size;
  AutoplayBot bot;

  PlayedGame(int width, int height) : size(scene, width, height), bot(scene, 120.0) {
    EXPECT_TRUE(content.Ok()) << content.ProblemText();
    content.ApplyLayers(scene);
    scene.SetRunSeed(testing_support::PlayedGame::kRunSeed);  // the same game every run
    scene.Load(content.Builder());
    bot.restart = false;
  }

  // Plays the last level instead of the stored one.
  void OnTheLastLevel() {
    LevelController* level = LevelController::instance(scene);
    ASSERT_TRUE(level);
    level->levelIndex = static_cast<int>(level->levelList.size()) - 1;
  }

  // Plays frames until the runner carries at least `carried` casualties (at most a minute of
  // game time); the runner then, or null when the bot never got there.
  PlayerController* UntilCarrying(int carried) {
    for (int frame = 0; frame < 60 * 60; ++frame) {
      scene.Frame(kFrame);
      bot.AfterFrame();
      PlayerController* runner = PlayerController::instance(scene);
      if (runner && runner->InjuredCount() >= carried) return runner;
    }
    return nullptr;
  }
};

}  // namespace played_game
