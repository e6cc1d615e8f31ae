#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiScreen.h"
#include "game/common/GamePause.h"
#include "game/flow/MapManager.h"
#include "game/player/PlayerInputController.h"
#include "tests/support/ScreenSize.h"

using engine::PointerDevice;
using engine::Vector2;
using engine::Vector3;

namespace {

// One frame's pointer: what happens to it before the frame runs.
struct Step {
  enum Kind { Idle, Press, Move, Release, Tap } kind = Idle;
  Vector2 at{0.0f};
};
Step Press(float x, float y) { return {Step::Press, {x, y}}; }
Step Move(float x, float y) { return {Step::Move, {x, y}}; }
Step Release() { return {Step::Release, {}}; }
Step Idle() { return {Step::Idle, {}}; }

std::string Text(const Vector3& v) {
  const auto n = [](float f) { return std::to_string(static_cast<int>(std::lround(f))); };
  return "(" + n(v.x) + "," + n(v.y) + ")";
}
std::string Unit(const Vector3& v) {
  const auto n = [](float f) { return std::to_string(std::lround(f * 100.0f)); };
  return "(" + n(v.x) + "," + n(v.y) + ")";
}

// A scene with the controller alone, every event written to a log, frame by frame.
struct InputScene {
  engine::Scene scene;
  testing_support::ScreenSize size{scene, 720, 1280};
  engine::Input& input = engine::Input::Of(scene);
  PlayerInputController* controller = nullptr;
  std::vector<std::string> log;
  Vector2 pointer{0.0f};

  InputScene(EditorListOption type, bool inputStart) {
    scene.Load([&](engine::Scene& s) {
      controller = &s.CreateObject("Input").AddComponent<PlayerInputController>();
      controller->type = type;
      controller->inputStart = inputStart;
    });
    controller->beforeDown.Add([this] { log.push_back("down"); });
    controller->beforeUp.Add([this] { log.push_back("up"); });
    controller->click.Add([this] { log.push_back("click"); });
    controller->move.Add([this](const std::string& d) { log.push_back("move " + d); });
    controller->turn.Add([this](Vector3 at, Vector3 off) { log.push_back("turn " + Text(at) + Text(off)); });
    controller->joy.Add([this](Vector3 d) { log.push_back("joy " + Unit(d)); });
    controller->hand.Add([this](Vector3 d) { log.push_back("hand " + Text(d)); });
  }

  void Frame(const Step& step) {
    const PointerDevice mouse = PointerDevice::Mouse();
    switch (step.kind) {
      case Step::Idle: break;
      case Step::Press:  // a press moves nothing, wherever it lands
        pointer = step.at;
        input.PushPointerDown(mouse, pointer);
        break;
      case Step::Move:
        pointer = step.at;
        input.PushPointerMove(mouse, pointer);
        break;
      case Step::Release: input.PushPointerUp(mouse, pointer); break;
      case Step::Tap:
        input.PushPointerDown(mouse, step.at);
        input.PushPointerUp(mouse, step.at);
        break;
    }
    scene.Frame(1.0 / 60.0);
  }
  void Frames(const std::vector<Step>& steps) {
    for (const Step& s : steps) Frame(s);
  }
};

struct Case {
  const char* name;
  EditorListOption type;
  bool inputStart;
  std::vector<Step> steps;
  std::vector<std::string> events;
};

}  // namespace

// Each mode as a player uses it, one frame a step. The handler runs in the press frame
// (after "down") and in the release frame (before "up" or "click").
TEST(PlayerInputController, EachModeRaisesItsEventsFrameByFrame) {
  using O = EditorListOption;
  const Case cases[] = {
      {"input off: nothing at all, not even the press", O::Hand, false,
       {Press(100, 200), Move(150, 200), Release()}, {}},
      {"Hand: a tap is a click", O::Hand, true, {Press(100, 200), Release()}, {"down", "click"}},
      {"Hand: each event carries the movement since the last one", O::Hand, true,
       {Press(100, 200), Move(130, 200), Move(150, 210), Release()},
       // The release frame's pointer rests: its event carries nothing.
       {"down", "hand (30,0)", "hand (20,10)", "hand (0,0)", "up"}},
      {"Hand: back on the press point sends nothing; the next event spans the gap", O::Hand, true,
       {Press(100, 200), Move(130, 200), Move(100, 200), Move(110, 200), Release()},
       {"down", "hand (30,0)", "hand (-20,0)", "hand (0,0)", "up"}},
      {"Drag: an event every frame, pressed or not", O::Drag, true,
       {Move(10, 10), Move(30, 10), Idle()}, {"hand (10,10)", "hand (20,0)", "hand (0,0)"}},
      {"Drag: a tap is down and up, never a click", O::Drag, true,
       {Move(50, 50), Press(50, 50), Release()}, {"hand (50,50)", "down", "hand (0,0)", "hand (0,0)", "up"}},
      {"Drive: right, a rest that sends nothing, then stop", O::Drive, true,
       {Press(100, 100), Move(140, 105), Idle(), Idle(), Release()}, {"down", "move right", "move stop", "up"}},
      {"Drive: left, then up when vertical wins", O::Drive, true,
       {Press(100, 100), Move(90, 100), Move(91, 130), Release()}, {"down", "move left", "move up", "move stop", "up"}},
      {"Drive: a press and release without movement sends no direction", O::Drive, true,
       {Press(100, 100), Release()}, {"down", "click"}},
      {"Drive: a tie goes to the horizontal", O::Drive, true,
       {Press(100, 100), Move(90, 90), Release()}, {"down", "move left", "move stop", "up"}},
      {"Human: a resting press turns every frame; a moving one does not", O::Human, true,
       {Press(100, 200), Idle(), Move(120, 190), Idle(), Release()},
       {"down", "turn (100,200)(0,0)", "turn (100,200)(0,0)", "turn (100,200)(-20,10)",
        "turn (100,200)(-20,10)", "up"}},
      {"Joystick: the unit direction, zero back on the press point", O::Joystick, true,
       {Press(100, 100), Move(103, 104), Move(100, 100), Release()},
       {"down", "joy (0,0)", "joy (60,80)", "joy (0,0)", "joy (0,0)", "up"}},
      {"None: the press and release only", O::None, true, {Press(100, 100), Move(200, 100), Release()},
       {"down", "click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputScene s(c.type, c.inputStart);
    s.Frames(c.steps);
    EXPECT_EQ(s.log, c.events);
  }
}

// A tap on a button of the overlay (the pause button over the run) is the button's: the
// controller raises nothing for it, while a press beside the button is a gesture as usual.
TEST(PlayerInputController, APressOnAButtonIsTheButtons) {
  InputScene s(EditorListOption::Hand, true);
  {
    auto build = s.scene.Build();
    auto& screen = s.scene.CreateObject("Screen");
    screen.AddComponent<engine::UiScreen>();
    auto& button = s.scene.CreateObject("Pause", &screen.transform());
    auto& rect = button.AddComponent<engine::UiRect>();
    rect.anchorMin = rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 1.0f};
    rect.size = {200.0f, 200.0f};
    button.AddComponent<engine::UiButton>();
  }
  s.Frames({Press(40, 1240), Move(80, 1240), Release()});
  EXPECT_EQ(s.log, std::vector<std::string>{}) << "the top-left corner holds the button";
  s.Frames({Press(400, 400), Release()});
  EXPECT_EQ(s.log, (std::vector<std::string>{"down", "click"}));
}

// A pause can fall in the middle of a drag: the finger lifts and moves on while the game
// stands still. Resuming reads as neither a press nor a jump: the drag ends where it is,
// and the next frames carry only movement made after the resume.
TEST(PlayerInputController, ResumingAfterAPauseNeverReadsAsAPressOrADrag) {
  for (const EditorListOption type : {EditorListOption::Hand, EditorListOption::Drag}) {
    SCOPED_TRACE(static_cast<int>(type));
    InputScene s(type, true);
    engine::LogCapture quiet;  // the game-state holder finds no level to build
    MapManager* holder = nullptr;
    {
      auto build = s.scene.Build();
      holder = &s.scene.CreateObject("Game").AddComponent<MapManager>();
    }
    s.scene.Frame(1.0 / 60.0);
    holder->GameStart();
    GamePause& pause = GamePause::Of(s.scene);
    s.Frames({Press(100, 100), Move(120, 100)});
    ASSERT_TRUE(pause.Pause());
    // While paused the pointer travels far and lifts; the controller sees none of it.
    s.Frames({Move(600, 900), Release(), Move(700, 300)});
    s.log.clear();
    pause.Resume();
    EXPECT_EQ(s.log, (std::vector<std::string>{"up"})) << "the drag ends";
    s.log.clear();
    s.Frames({Idle(), Move(710, 300)});
    for (const std::string& event : s.log) {
      EXPECT_TRUE(event == "hand (0,0)" || event == "hand (10,0)") << event;
    }
    EXPECT_FALSE(s.controller->MouseDown());
  }
}
