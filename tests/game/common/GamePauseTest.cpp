#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiScreen.h"
#include "game/GameContent.h"
#include "game/common/GamePause.h"
#include "game/common/PlaySettings.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/flow/PauseMenu.h"
#include "game/flow/UiController.h"
#include "game/player/PlayerController.h"
#include "tests/game/content/DefaultContent.h"
#include "tests/support/ScreenSize.h"
#include "tests/support/TempDir.h"

using engine::Key;
using engine::PointerDevice;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The default game, started and run until the runner runs.
struct RunningGame : testing_support::PlayedGame {
  engine::Input& input = engine::Input::Of(scene);
  GamePause& pause = GamePause::Of(scene);

  explicit RunningGame(bool start = true) {
    scene.Frame(kFrame);
    if (!start) return;
    Tap(scene.FindObjectOfType<UiController>()->gameStartBtn.Get());
    for (int i = 0; i < 600 && !Runner().running; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(Runner().running);
    Frames(30);
  }
  PlayerController& Runner() const { return *PlayerController::instance(scene); }
  PauseMenu& Menu() const { return *scene.FindObjectOfType<PauseMenu>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kFrame);
  }
  // A tap pushed as raw events: a script's steps wait on game time, which a pause stops.
  void Tap(const engine::UiButton* button) {
    ASSERT_TRUE(button);
    const auto rect = engine::Overlay::Of(scene).RectOf(button->gameObject());
    ASSERT_TRUE(rect);
    input.PushPointerDown(PointerDevice::Mouse(), rect->Center());
    input.PushPointerUp(PointerDevice::Mouse(), rect->Center());
    scene.Frame(kFrame);
  }
  void Key(engine::Key key) {
    input.PushKeyDown(key);
    input.PushKeyUp(key);
    scene.Frame(kFrame);
  }
};

}  // namespace

// Escape pauses a running game: game time, the runner and the opening's tweens all stand
// still under the pause screen; Escape again resumes where it stopped.
TEST(GamePause, EscapeStopsGameTimeAndTheRunnerAndResumesWhereItWas) {
  RunningGame g;
  g.Key(Key::Escape);
  EXPECT_TRUE(g.pause.TookEscape());
  EXPECT_TRUE(g.pause.Paused());
  EXPECT_TRUE(g.scene.Paused());
  EXPECT_TRUE(g.Menu().screen->IsShown());
  const double time = g.scene.time().time;
  const float z = g.Runner().transform().Position().z;
  g.Frames(120);
  EXPECT_EQ(g.scene.time().time, time);
  EXPECT_EQ(g.Runner().transform().Position().z, z);
  g.Key(Key::Escape);
  EXPECT_FALSE(g.pause.Paused());
  EXPECT_FALSE(g.Menu().screen->IsShown());
  EXPECT_EQ(g.scene.time().time, time) << "the frame that resumes is still a paused one";
  g.Frames(3);
  EXPECT_GT(g.Runner().transform().Position().z, z);
  EXPECT_NEAR(g.scene.time().time, time + 3 * kFrame, 1e-9);
}

// Losing the window pauses (unless the app turned that off); the menu's buttons resume,
// restart the level from its start, and the run's pause button pauses.
TEST(GamePause, FocusLossPausesAndTheMenuResumesRestartsAndPauses) {
  {
    RunningGame g;
    PlaySettings::Of(g.scene).Set(PlaySettings::kAutoPause, 0.0);
    g.input.PushFocusLost();
    g.Frames(1);
    EXPECT_FALSE(g.pause.Paused());
  }
  RunningGame g;
  g.input.PushFocusLost();
  g.Frames(1);
  ASSERT_TRUE(g.pause.Paused());
  g.Tap(g.Menu().resumeBtn.Get());
  EXPECT_FALSE(g.pause.Paused());

  g.Tap(g.Menu().pauseBtn.Get());
  ASSERT_TRUE(g.pause.Paused());
  const int level = LevelController::instance(g.scene)->builtIndex;
  g.Tap(g.Menu().restartBtn.Get());
  g.Frames(1);
  EXPECT_EQ(g.scene.LoadCount(), 2);
  EXPECT_FALSE(g.pause.Paused());
  EXPECT_FALSE(g.scene.Paused());
  EXPECT_EQ(LevelController::instance(g.scene)->builtIndex, level) << "the same level again";
  EXPECT_TRUE(g.scene.FindObjectOfType<UiController>()->gamestart->IsShown());
  EXPECT_FALSE(g.Menu().screen->IsShown());
}

// On the start screen nothing runs, so nothing pauses: Escape is left to the app (which
// quits), and losing the focus changes nothing.
TEST(GamePause, NothingPausesOutsideAGame) {
  RunningGame g(false);
  g.Key(Key::Escape);
  EXPECT_FALSE(g.pause.TookEscape());
  g.input.PushFocusLost();
  g.Frames(1);
  EXPECT_FALSE(g.pause.Paused());
  EXPECT_FALSE(g.scene.Paused());
}

// A drag under way when the game pauses: the finger lifts on the pause screen's resume
// button. The runner's target keeps where the drag had left it.
TEST(GamePause, ResumingNeitherPressesNorDrags) {
  RunningGame g;
  const engine::Vector2 from(200.0f, 400.0f);
  g.input.PushPointerDown(PointerDevice::Mouse(), from);
  g.Frames(1);
  g.input.PushPointerMove(PointerDevice::Mouse(), from + engine::Vector2(60.0f, 0.0f));
  g.Frames(1);
  const float target = g.Runner().moveDistance;
  EXPECT_GT(target, 0.0f);
  g.Key(Key::Escape);
  ASSERT_TRUE(g.pause.Paused());
  // The finger leaves the drag and taps resume, far to the right of where it was.
  g.input.PushPointerUp(PointerDevice::Mouse(), from + engine::Vector2(60.0f, 0.0f));
  g.Frames(1);
  g.Tap(g.Menu().resumeBtn.Get());
  ASSERT_FALSE(g.pause.Paused());
  g.Frames(30);
  EXPECT_EQ(g.Runner().moveDistance, target);
  EXPECT_FALSE(g.Runner().inputStart);
}
