/*
 * Plays scripted pointer steps into a scene's input and compares what the input reports after each
 * 0.02 s frame with the times of the steps. The fixture holds the scene and runs it, taking one
 * snapshot a frame; SDL mouse events are mixed in where script and mouse compete for the pointer.
 * Steps and events are handed over first and show in the frames run after them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/PointerScript.h"
#include "engine/scene/Scene.h"
#include "tests/engine/input/SdlEvents.h"
#include "tests/support/ScreenSize.h"

using engine::Input;
using engine::PointerScript;
using engine::Vector2;
using testing_support::SdlEvents;

namespace {

constexpr float kFrame = 0.02f;

struct ScriptFixture : ::testing::Test {
  engine::Scene scene;
  // Built from the scene, as the input below is, so both must stay declared after it.
  testing_support::ScreenSize screen{scene, 1080, 1920};
  Input& input = Input::Of(scene);

  struct Seen {
    bool pressed, released, held;
    Vector2 position;
    float axisX;
  };
  // Reads the input after each frame, because a press or release is reported for one frame and
  // would be lost to a later look. Entry i is the state (i + 1) * 0.02 s after the call, so a step
  // at 0.04 s shows in entry 1.
  std::vector<Seen> Run(int frames) {
    std::vector<Seen> seen;
    for (int i = 0; i < frames; ++i) {
      scene.Frame(kFrame);
      seen.push_back({input.PointerPressed(), input.PointerReleased(), input.PointerHeld(),
                      input.PointerPosition(), input.GetAxis("Mouse X")});
    }
    return seen;
  }
};

}  // namespace

TEST_F(ScriptFixture, StepsReachTheFramesWhoseTimeHasComeCountedFromPlay) {
  scene.Simulate(1.0f, kFrame);  // the script's clock starts when it is played, not at 0
  input.Play(PointerScript()
                 .Press(0.04f, {100, 200})
                 .Move(0.06f, {130, 200})
                 .Move(0.08f, {150, 210})
                 .Release(0.10f));
  const std::vector<Seen> seen = Run(6);
  EXPECT_FALSE(seen[0].pressed || seen[0].held);
  EXPECT_TRUE(seen[1].pressed && seen[1].held);
  EXPECT_EQ(seen[1].position, Vector2(100, 200));
  EXPECT_EQ(seen[2].position, Vector2(130, 200));
  EXPECT_EQ(seen[3].position, Vector2(150, 210));
  EXPECT_TRUE(seen[4].released && !seen[4].held);
  // The release step has no position of its own; it takes the last move's.
  EXPECT_EQ(input.ReleasePosition(), Vector2(150, 210));
  EXPECT_FALSE(input.IsScriptPlaying());
  EXPECT_FALSE(seen[5].pressed || seen[5].released || seen[5].held);
}

TEST_F(ScriptFixture, AGlideMovesEvenlyFromThePreviousStep) {
  input.Play(PointerScript().Press(0.0f, {0, 100}).Glide(0.1f, {100, 100}).Release(0.1f));
  const std::vector<Seen> seen = Run(6);
  // Frames at 0.02 s: the press, then 20 pixels a frame, the release with the last one.
  EXPECT_TRUE(seen[0].pressed);
  // The glide sets off at the press's time, so the pressing frame already shows 100 * 0.02 / 0.1 =
  // 20 pixels.
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(seen[i].position.x, 20.0f * (i + 1), 1e-3f) << "frame " << i;
  }
  EXPECT_TRUE(seen[4].released);
  EXPECT_NEAR(seen[4].axisX, 2.0f, 1e-3f);
  EXPECT_EQ(seen[5].axisX, 0.0f);
}

TEST_F(ScriptFixture, ATapFallsInsideOneFrame) {
  // 0.03 s lies between the frames ending at 0.02 s and 0.04 s, so both halves of the tap land in
  // the second.
  input.Play(PointerScript().Tap(0.03f, {540, 960}));
  const std::vector<Seen> seen = Run(3);
  EXPECT_FALSE(seen[0].pressed);
  EXPECT_TRUE(seen[1].pressed && seen[1].released && !seen[1].held);
  EXPECT_FALSE(seen[2].pressed || seen[2].released);
}

TEST_F(ScriptFixture, TheScriptIsTheOnlyPointerWhileItPlays) {
  SdlEvents sdl;
  input.Play(PointerScript().Press(0.0f, {10, 10}).Release(0.1f).Press(0.2f, {20, 20}));
  sdl.MouseButton(true, 500, 500);
  sdl.Feed(input);
  Run(1);
  EXPECT_EQ(input.PointerPosition(), Vector2(10, 10));
  sdl.MouseButton(false, 500, 500);
  sdl.MouseMotion(600, 600);
  sdl.Feed(input);
  Run(1);
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vector2(10, 10));

  // Past its last step the script still holds the pointer, until stopped.
  Run(10);
  // Twelve frames make 0.24 s, past the press at 0.2 s. No release follows that press, so the
  // script does not finish by itself.
  EXPECT_TRUE(input.IsScriptPlaying());
  EXPECT_TRUE(input.PointerHeld());
  input.StopScript();
  Run(1);
  EXPECT_TRUE(input.PointerReleased());
  EXPECT_FALSE(input.IsScriptPlaying());

  // Then the mouse is the pointer again.
  sdl.MouseButton(true, 500, 500);
  sdl.Feed(input);
  Run(1);
  EXPECT_TRUE(input.PointerPressed());
}

TEST_F(ScriptFixture, PlayingTakesThePointerFromTheMouse) {
  SdlEvents sdl;
  sdl.MouseButton(true, 500, 500);
  sdl.Feed(input);
  Run(1);
  input.Play(PointerScript().Press(0.02f, {10, 10}));
  const std::vector<Seen> seen = Run(2);
  // The mouse's press is ended first. The script's press, though due at 0.02 s, is expected one
  // frame later, apart from that release.
  EXPECT_TRUE(seen[0].released);
  EXPECT_TRUE(seen[1].pressed);
  EXPECT_EQ(seen[1].position, Vector2(10, 10));
}

TEST_F(ScriptFixture, AStepBeforeTheOneBeforeItIsReportedAndPlayedInOrder) {
  engine::LogCapture log;
  PointerScript script;
  script.Press(0.5f, {1, 1}).Release(0.2f);
  EXPECT_TRUE(log.HasError("comes before the step before it"));
  // The release's 0.2 s is raised to the press's 0.5 s, so step times never run backwards.
  EXPECT_FLOAT_EQ(script.Steps()[1].at, 0.5f);
  EXPECT_FLOAT_EQ(script.Duration(), 0.5f);
}
