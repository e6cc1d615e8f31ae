#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiLabel.h"
#include "engine/ui/UiScreen.h"
#include "game/GameContent.h"
#include "game/casualties/DeathFollower.h"
#include "game/casualties/InjuredPerson.h"
#include "game/flow/FinishCelebration.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/UiController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/bot/AutoplayBot.h"
#include "game/player/PlayerController.h"
#include "tests/game/player/RunnerHits.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The default content as the game plays it: checked, then loaded into a scene that reloads
// as the restart button asks, over a preference store of its own.
struct Game : testing_support::PlayedGame {
  Game() {
    scene.Frame(kFrame);  // the level is built
  }
  UiController& Ui() const { return *scene.FindObjectOfType<UiController>(); }
  void For(float seconds) {
    for (int i = 0; i < static_cast<int>(std::ceil(seconds / kFrame)); ++i) scene.Frame(kFrame);
  }
  static bool Shown(const engine::Ref<engine::UiScreen>& s) { return s && s->IsShown(); }
  void Click(const engine::Ref<engine::UiButton>& button) {
    const auto rect = engine::Overlay::Of(scene).RectOf(button->gameObject());
    ASSERT_TRUE(rect);
    engine::Input::Of(scene).Play(engine::PointerScript().Tap(0.0f, rect->Center()));
    scene.Frame(kFrame);
  }
};

}  // namespace

// The start button starts the game while the start screen still shows, then hides it.
TEST(Screens, TheStartButtonStartsTheGameThenHidesItsScreen) {
  Game g;
  UiController& ui = g.Ui();
  EXPECT_TRUE(Game::Shown(ui.gamestart));
  EXPECT_FALSE(Game::Shown(ui.gameover));
  EXPECT_EQ(ui.levelName->text, "Warm-up");
  EXPECT_EQ(ui.levelNumber->text, "LEVEL 1");
  std::vector<bool> startShownAtEvent;
  MapManager::instance(g.scene)->gameType.Add([&](bool started) {
    if (started) startShownAtEvent.push_back(Game::Shown(g.Ui().gamestart));
  });
  g.Click(ui.gameStartBtn);
  EXPECT_TRUE(MapManager::instance(g.scene)->running);
  EXPECT_EQ(startShownAtEvent, std::vector<bool>{true});
  EXPECT_FALSE(Game::Shown(ui.gamestart));
}

// Each end of a game shows both counters and advances the level once; a repeated end
// advances it again. The restart button brings the start screen back and hides the
// game-over screen, whatever they showed before, and plays the level that was advanced to.
TEST(Screens, EachGameEndCountsAndAdvancesOnceAndRestartPlaysTheNextLevel) {
  Game g;
  LevelController& level = *LevelController::instance(g.scene);
  g.Click(g.Ui().gameStartBtn);
  MapManager::instance(g.scene)->GameEnd();
  UiController& ui = g.Ui();
  EXPECT_TRUE(Game::Shown(ui.gameover));
  EXPECT_EQ(ui.live->text, "X 0");
  EXPECT_EQ(ui.dead->text, "X 0");
  EXPECT_EQ(level.levelIndex, 1);
  EXPECT_EQ(g.prefs.GetInt(LevelController::kLevelIndexKey), 1);
  MapManager::instance(g.scene)->GameEnd();
  EXPECT_EQ(level.levelIndex, 2);

  ui.gamestart->Show();  // both up at once: the restart sorts them out
  g.For(FinishCelebration().continueFrom);  // the card takes taps from then on
  g.Click(ui.gameResetBtn);
  g.scene.Frame(kFrame);
  UiController& fresh = g.Ui();
  EXPECT_NE(&fresh, &ui) << "the scene was built again";
  EXPECT_TRUE(Game::Shown(fresh.gamestart));
  EXPECT_FALSE(Game::Shown(fresh.gameover));
  EXPECT_EQ(LevelController::instance(g.scene)->builtIndex, 2);
  EXPECT_EQ(fresh.levelName->text, LevelController::instance(g.scene)->levelList[2].levelname);
  EXPECT_EQ(fresh.levelNumber->text, "LEVEL 3");
}

// The stars go by the share saved of what the level holds, against the level's own shares
// for one, two and three stars (or the game's own: a third, two thirds, nine tenths), and a
// share reached exactly reaches its star.
TEST(Screens, StarsRewardTheShareSaved) {
  struct Case {
    int saved, held, stars;
  };
  const engine::Vector3 level{0.25f, 0.5f, 0.7f};  // as the second level has them
  for (const Case c : {Case{0, 12, 0}, Case{2, 12, 0}, Case{3, 12, 1}, Case{5, 12, 1}, Case{6, 12, 2},
                       Case{8, 12, 2}, Case{9, 12, 3}, Case{12, 12, 3}, Case{0, 0, 3}, Case{13, 12, 3},
                       Case{-1, 12, 0}, Case{700, 1000, 3}, Case{699, 1000, 2}}) {
    EXPECT_EQ(UiController::Stars(c.saved, c.held, level), c.stars) << c.saved << " of " << c.held;
  }
  for (const Case c : {Case{1, 4, 0}, Case{2, 6, 1}, Case{4, 6, 2}, Case{8, 9, 2}, Case{9, 10, 3},
                       Case{599, 900, 1}, Case{600, 900, 2}}) {
    EXPECT_EQ(UiController::Stars(c.saved, c.held), c.stars) << c.saved << " of " << c.held << ", the game's own";
  }
}

// The game-over screen names the level just played and lights as many stars as the share
// saved of the casualties it holds, whatever was lit before; the counters read the stretcher.
TEST(Screens, TheGameOverScreenNamesTheLevelAndLightsItsStars) {
  Game g;
  UiController& ui = g.Ui();
  std::vector<InjuredPerson*> placed;
  g.scene.FindObjectOfType<ObstacleGenerator>()->gameObject().GetComponentsInChildren(placed, false);
  const int held = ui.HeldCasualties();
  ASSERT_GE(held, 3) << "the first level holds a few casualties";
  EXPECT_EQ(held, static_cast<int>(placed.size()));
  ASSERT_EQ(ui.stars.size(), 3u);
  for (auto& star : ui.stars) star->color = ui.starEarned;  // as if lit by an earlier game

  g.Click(ui.gameStartBtn);
  PlayerController& runner = *PlayerController::instance(g.scene);
  runner.ShowOut();
  g.scene.Frame(kFrame);  // the runner's first frame makes its list
  // Two in three of them on the stretcher (rounded up), so two stars.
  const int saved = (held * 2 + 2) / 3;
  for (int i = 0; i < saved; ++i) runner.Join(placed[static_cast<size_t>(i)]);
  MapManager::instance(g.scene)->GameEnd();
  ASSERT_TRUE(Game::Shown(ui.gameover));
  g.For(2.0f);  // the card counts up to its totals
  EXPECT_EQ(ui.resultName->text, "Warm-up");
  EXPECT_EQ(ui.live->text, UiController::Counter(saved));
  const int lit = ui.StarsFor(saved);
  ASSERT_EQ(lit, UiController::Stars(saved, held, LevelController::instance(g.scene)->levelList[0].stars));
  for (size_t i = 0; i < ui.stars.size(); ++i) {
    EXPECT_EQ(ui.stars[i]->color, static_cast<int>(i) < lit ? ui.starEarned : ui.starMissed) << "star " << i;
  }
}

// The finish as a player sees it, once left alone and once tapped early. Alone: confetti
// at the arch as the card shows; the counts rise from "X 0" to their exact totals, the
// stars appear one by one (earned first), CONTINUE takes taps from half a second on, and
// all is shown within 2 s. Tapped: a tap finishes the sequence at once, but CONTINUE still
// waits for its half second, and only then plays the next level.
TEST(Screens, TheFinishCountsUpLightsTheStarsOneByOneAndTakesTapsFromHalfASecond) {
  for (const bool tapped : {false, true}) {
    SCOPED_TRACE(tapped ? "tapped early" : "left alone");
    Game g;
    UiController& ui = g.Ui();
    FinishCelebration& finish = *g.scene.FindObjectOfType<FinishCelebration>();
    std::vector<InjuredPerson*> placed;
    g.scene.FindObjectOfType<ObstacleGenerator>()->gameObject().GetComponentsInChildren(placed, false);
    const int held = ui.HeldCasualties();
    g.Click(ui.gameStartBtn);
    PlayerController& runner = *PlayerController::instance(g.scene);
    runner.ShowOut();
    g.scene.Frame(kFrame);
    const int saved = (held * 2 + 2) / 3;  // two stars
    for (int i = 0; i < saved; ++i) runner.Join(placed[static_cast<size_t>(i)]);

    std::vector<int> counts;
    std::vector<std::pair<double, bool>> stars;  // when, earned
    double ready = -1.0, done = -1.0;
    finish.counted.Add([&](int s, int) { counts.push_back(s); });
    finish.starShown.Add([&](int, bool earned) { stars.emplace_back(g.scene.time().time, earned); });
    finish.continueReady.Add([&] { ready = g.scene.time().time; });
    finish.done.Add([&] { done = g.scene.time().time; });
    const double line = g.scene.time().time;
    MapManager::instance(g.scene)->GameEnd();
    ASSERT_TRUE(Game::Shown(ui.gameover));
    EXPECT_EQ(ui.live->text, "X 0");
    EXPECT_TRUE(finish.confetti->ActiveInHierarchy());
    for (const auto& star : ui.stars) {
      EXPECT_LT(star->opacity, 0.5f) << "only its place shows";
      EXPECT_EQ(star->color, ui.starMissed) << "nothing tells yet";
    }
    const int load = g.scene.LoadCount();

    if (tapped) {
      g.For(0.1f);
      engine::Input::Of(g.scene).Play(engine::PointerScript().Tap(0.0f, {360.0f, 1200.0f}));
      g.scene.Frame(kFrame);
      EXPECT_TRUE(finish.Done());
      EXPECT_EQ(ui.live->text, UiController::Counter(saved));
      EXPECT_EQ(stars.size(), 3u);
      g.For(0.1f);
      g.Click(ui.gameResetBtn);  // at 0.3 s
      g.scene.Frame(kFrame);
      EXPECT_EQ(g.scene.LoadCount(), load) << "CONTINUE took a tap before its time";
    }
    g.For(2.0f);
    EXPECT_EQ(ui.live->text, UiController::Counter(saved));
    EXPECT_EQ(ui.dead->text, "X 0");
    ASSERT_GE(done, 0.0);
    EXPECT_LE(done - line, 2.0);
    EXPECT_NEAR(ready - line, finish.continueFrom, 2 * kFrame);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_TRUE(stars[0].second && stars[1].second && !stars[2].second);
    if (!tapped) {
      EXPECT_LT(stars[0].first, stars[1].first);
      EXPECT_LT(stars[1].first, stars[2].first);
      EXPECT_GT(counts.size(), 3u) << "the saved count rises through the numbers between";
      EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
      EXPECT_EQ(counts.back(), saved);
    }
    for (const auto& star : ui.stars) EXPECT_EQ(star->opacity, 1.0f);
    g.Click(ui.gameResetBtn);
    g.scene.Frame(kFrame);
    EXPECT_NE(g.scene.LoadCount(), load) << "CONTINUE plays the next level";
  }
}

// A whole game as the bot plays it through the screens and the input: start, the drive,
// the run to the finish, the game-over screen, and the restart that builds the next level.
// The bot keeps the runner clear of everything solid on the way.
TEST(WholeGame, TheBotPlaysFromTheStartButtonToTheNextLevel) {
  Game g;
  AutoplayBot bot(g.scene, 120.0);
  bot.restart = false;
  std::optional<AutoplayBot::LevelResult> result;
  const engine::LayerMask obstacles = testing_support::ObstacleLayers(g.scene);
  ASSERT_NE(obstacles.bits, 0u);
  int touching = 0;
  int frames = 0;
  bool steered = false;
  for (; frames < 60 * 120 && !result; ++frames) {
    const bool carrying = testing_support::Carrying(g.scene);
    g.scene.Frame(kFrame);
    result = bot.AfterFrame();
    touching += testing_support::RunnerInHarm(g.scene, obstacles, carrying) ? 1 : 0;
    if (const PlayerController* runner = PlayerController::instance(g.scene); runner && runner->running) {
      steered |= std::abs(runner->moveDistance) > 0.5f;
    }
  }
  ASSERT_TRUE(result) << "no game over in " << frames << " frames";
  EXPECT_TRUE(result->finished);
  EXPECT_EQ(result->level, 0);
  EXPECT_EQ(result->name, "Warm-up");
  EXPECT_EQ(result->seed, 101);
  EXPECT_GE(result->saved, 1) << "the first level puts casualties in the runner's way";
  // The opening victim and the casualties the chaser passed, as the chaser counted them.
  ASSERT_TRUE(DeathFollower::instance(g.scene));
  EXPECT_GE(result->dead, 1);
  EXPECT_EQ(result->dead, DeathFollower::instance(g.scene)->DeathCount);
  EXPECT_GT(result->seconds, 4.0);
  EXPECT_TRUE(steered) << "the first level's last casualty stands on the right";
  EXPECT_EQ(touching, 0) << "frames the runner spent in an obstacle";
  EXPECT_TRUE(Game::Shown(g.Ui().gameover));

  bot.restart = true;
  for (int i = 0; i < 120 && g.scene.LoadCount() == 1; ++i) {
    g.scene.Frame(kFrame);
    bot.AfterFrame();
  }
  ASSERT_EQ(g.scene.LoadCount(), 2) << "the restart button reloads";
  g.scene.Frame(kFrame);
  EXPECT_EQ(LevelController::instance(g.scene)->builtIndex, 1);
  EXPECT_EQ(g.prefs.GetInt(LevelController::kLevelIndexKey), 1);
}
