/*
 * Feeds SDL events through Input and checks the pointer, axis, wheel, key and focus state that a
 * frame reports. A test queues events in SdlEvents; Frame then hands them to Input and runs one
 * scene frame, after which the state is read. Pointer behaviour is tested by a table of sequences,
 * each a list of frames with their events and expected state. Input keeps state between frames, so
 * the order of the frames within a sequence matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "tests/engine/input/SdlEvents.h"
#include "tests/support/ScreenSize.h"

using engine::Input;
using engine::Key;
using engine::Vector2;
using testing_support::SdlEvents;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A portrait phone screen, so that window points are pixels: SDL knows no window here.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// The scene is declared first because the screen and the input are both made from it; members are
// built in this order and destroyed in reverse.
struct InputFixture : ::testing::Test {
  engine::Scene scene;
  testing_support::ScreenSize screen{scene, kWidth, kHeight};
  SdlEvents sdl;
  Input& input = Input::Of(scene);

  void Frame() {
    // The events must reach the input before the scene's frame runs, or they would show up one
    // frame late.
    sdl.Feed(input);
    scene.Frame(kFrame);
  }
};

// What one frame pushes into SDL, and what the frame's pointer state must then be.
struct FrameCase {
  std::function<void(SdlEvents&)> events;
  bool pressed = false;
  bool released = false;
  bool held = false;
  // Left empty when the case makes no claim about the position.
  std::optional<Vector2> position;
};

struct SequenceCase {
  std::string name;
  std::vector<FrameCase> frames;
  // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
  // case.
  friend void PrintTo(const SequenceCase& c, std::ostream* out) { *out << c.name; }
};

// Mouse coordinates are y down from the top row; pixels y up from the bottom row.
Vector2 FromMouse(int x, int y) { return {float(x), float(kHeight - 1 - y)}; }
// Finger coordinates run from 0 to 1 across the window with y down, and 1 maps to the last pixel:
// (0.25, 0.5) gives (0.25 * 1079, 0.5 * 1919) = (269.75, 959.5).
Vector2 FromFinger(float x, float y) { return {x * (kWidth - 1), (1.0f - y) * (kHeight - 1)}; }

// A frame without events shows that a press or release lasts one frame, and that the position
// stays where it was.
void Nothing(SdlEvents&) {}

std::vector<SequenceCase> Sequences() {
  return {
      {"MousePressDragRelease",
       {{[](SdlEvents& e) { e.MouseButton(true, 100, 1719); }, true, false, true, FromMouse(100, 1719)},
        {[](SdlEvents& e) { e.MouseMotion(130, 1719); }, false, false, true, FromMouse(130, 1719)},
        {[](SdlEvents& e) { e.MouseMotion(150, 1709); }, false, false, true, FromMouse(150, 1709)},
        {[](SdlEvents& e) { e.MouseButton(false, 150, 1709); }, false, true, false, FromMouse(150, 1709)},
        {Nothing, false, false, false, FromMouse(150, 1709)}}},
      {"FingerWithItsSynthesisedMouseTwin",
       {{[](SdlEvents& e) {
           e.Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
           // SDL_TOUCH_MOUSEID marks a mouse event made from a touch. The twin would put the
           // pointer at (270, 959) and the finger puts it at (269.75, 959.5), so the expected
           // position shows which of them was used.
           e.MouseButton(true, 270, 960, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         }, true, false, true, FromFinger(0.25f, 0.5f)},
        {[](SdlEvents& e) {
           e.Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
           e.MouseMotion(540, 960, SDL_TOUCH_MOUSEID);
         }, false, false, true, FromFinger(0.5f, 0.5f)},
        {[](SdlEvents& e) {
           e.Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
           e.MouseButton(false, 540, 960, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
         }, false, true, false, FromFinger(0.5f, 0.5f)},
        {Nothing, false, false, false, FromFinger(0.5f, 0.5f)}}},
      // SDL sends the twin first on some platforms.
      {"SynthesisedMouseTwinFirst",
       {{[](SdlEvents& e) {
           e.MouseButton(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
           e.Finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
         }, true, false, true, FromFinger(0.25f, 0.5f)},
        {[](SdlEvents& e) {
           // The twin's release must not end the press, nor its motion move the pointer, while the
           // finger is still down.
           e.MouseButton(false, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
           e.MouseMotion(20, 20, SDL_TOUCH_MOUSEID);
         }, false, false, true, FromFinger(0.25f, 0.5f)},
        {[](SdlEvents& e) { e.Finger(SDL_FINGERUP, 7, 0.25f, 0.5f); }, false, true, false,
         FromFinger(0.25f, 0.5f)}}},
      {"MouseWithItsSynthesisedTouchTwin",
       {{[](SdlEvents& e) {
           e.MouseButton(true, 300, 400);
           // This is the reverse case: SDL_MOUSE_TOUCHID marks a touch made from the mouse. It
           // lands far from the mouse, so following it by mistake would show in the position.
           e.Finger(SDL_FINGERDOWN, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID);
         }, true, false, true, FromMouse(300, 400)},
        {[](SdlEvents& e) {
           e.Finger(SDL_FINGERUP, 0, 0.9f, 0.9f, SDL_MOUSE_TOUCHID);
           e.Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);
         }, false, false, true, FromMouse(300, 400)},
        {[](SdlEvents& e) { e.MouseButton(false, 300, 400); }, false, true, false, FromMouse(300, 400)}}},
      {"TapInsideOneFrame",
       {{[](SdlEvents& e) {
           // Both edges are reported in the same frame while held is already false, so code that
           // looks only at held would miss the tap.
           e.MouseButton(true, 200, 300);
           e.MouseButton(false, 200, 300);
         }, true, true, false, FromMouse(200, 300)},
        {Nothing, false, false, false, FromMouse(200, 300)}}},
      {"FingerTapInsideOneFrame",
       {{[](SdlEvents& e) {
           e.Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f);
           e.Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
         }, true, true, false, FromFinger(0.5f, 0.5f)}}},
      // The second tap waits for the next frame instead of being lost.
      {"DoubleTapInsideOneFrame",
       {{[](SdlEvents& e) {
           // One frame can report a single press and a single release. The second tap is therefore
           // kept back with its own position and appears in a frame that receives no events.
           e.MouseButton(true, 10, 10);
           e.MouseButton(false, 10, 10);
           e.MouseButton(true, 20, 20);
           e.MouseButton(false, 20, 20);
         }, true, true, false, FromMouse(10, 10)},
        {Nothing, true, true, false, FromMouse(20, 20)},
        {Nothing, false, false, false, FromMouse(20, 20)}}},
      // A release and a new press in one frame: the press starts the next frame, so the
      // frame never reads as a tap.
      {"ReleaseThenPressInsideOneFrame",
       {{[](SdlEvents& e) { e.MouseButton(true, 10, 10); }, true, false, true, FromMouse(10, 10)},
        {[](SdlEvents& e) {
           // The position stays at the release point in this frame; (50, 50) arrives together with
           // the delayed press.
           e.MouseButton(false, 10, 10);
           e.MouseButton(true, 50, 50);
         }, false, true, false, FromMouse(10, 10)},
        {Nothing, true, false, true, FromMouse(50, 50)}}},
      {"SecondFingerIsNotThePointer",
       {{[](SdlEvents& e) { e.Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f); }, true, false, true,
         FromFinger(0.5f, 0.5f)},
        {[](SdlEvents& e) {
           // The pointer belongs to the finger that went down first, so finger 2 can neither press
           // nor move it while finger 1 is down.
           e.Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
           e.Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
         }, false, false, true, FromFinger(0.5f, 0.5f)},
        {[](SdlEvents& e) { e.Finger(SDL_FINGERUP, 1, 0.5f, 0.5f); }, false, true, false,
         FromFinger(0.5f, 0.5f)},
        // The finger left behind does not take over...
        {[](SdlEvents& e) {
           e.Finger(SDL_FINGERMOTION, 2, 0.3f, 0.3f);
           e.Finger(SDL_FINGERUP, 2, 0.3f, 0.3f);
         }, false, false, false, FromFinger(0.5f, 0.5f)},
        // ...and the next finger down is the pointer.
        {[](SdlEvents& e) { e.Finger(SDL_FINGERDOWN, 2, 0.7f, 0.7f); }, true, false, true,
         FromFinger(0.7f, 0.7f)}}},
      {"MouseIsIgnoredWhileAFingerHolds",
       {{[](SdlEvents& e) { e.Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f); }, true, false, true,
         FromFinger(0.5f, 0.5f)},
        {[](SdlEvents& e) {
           // The whole click is dropped, not delayed: the frame in which the finger lifts reports
           // a release and no new press.
           e.MouseMotion(5, 5);
           e.MouseButton(true, 5, 5);
           e.MouseButton(false, 5, 5);
         }, false, false, true, FromFinger(0.5f, 0.5f)},
        {[](SdlEvents& e) { e.Finger(SDL_FINGERUP, 1, 0.5f, 0.5f); }, false, true, false,
         FromFinger(0.5f, 0.5f)}}},
      {"OtherMouseButtonsAreNotThePointer",
       {{[](SdlEvents& e) {
           e.MouseButton(true, 5, 5, SDL_BUTTON_RIGHT);
           e.MouseButton(true, 5, 5, SDL_BUTTON_MIDDLE);
         }, false, false, false, std::nullopt},
        {[](SdlEvents& e) { e.MouseButton(false, 5, 5, SDL_BUTTON_RIGHT); }, false, false, false,
         std::nullopt}}},
      // A release that will never come (the button let go in another window) is made up.
      {"FocusLostReleasesThePointer",
       {{[](SdlEvents& e) { e.MouseButton(true, 40, 40); }, true, false, true, FromMouse(40, 40)},
        {[](SdlEvents& e) {
           // The motion comes before the loss of focus, so the made-up release happens at (60,
           // 40). The real release at (90, 90) comes later, finds nothing held and does not even
           // move the pointer.
           e.MouseMotion(60, 40);
           e.FocusLost();
         }, false, true, false, FromMouse(60, 40)},
        {[](SdlEvents& e) { e.MouseButton(false, 90, 90); }, false, false, false, FromMouse(60, 40)},
        {[](SdlEvents& e) { e.MouseButton(true, 90, 90); }, true, false, true, FromMouse(90, 90)}}},
  };
}

// Each sequence runs as a test of its own with a fresh scene and input, so no pointer state
// carries over from one to the next.
class PointerSequence : public InputFixture, public ::testing::WithParamInterface<SequenceCase> {};

}  // namespace

TEST_P(PointerSequence, GivesOneStatePerFrame) {
  const std::vector<FrameCase>& frames = GetParam().frames;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    // This only queues the events; Frame delivers them.
    frames[i].events(sdl);
    Frame();
    EXPECT_EQ(input.PointerPressed(), frames[i].pressed);
    EXPECT_EQ(input.PointerReleased(), frames[i].released);
    EXPECT_EQ(input.PointerHeld(), frames[i].held);
    if (frames[i].position) {
      EXPECT_FLOAT_EQ(input.PointerPosition().x, frames[i].position->x);
      EXPECT_FLOAT_EQ(input.PointerPosition().y, frames[i].position->y);
    }
  }
}

// The sequence names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sdl, PointerSequence, ::testing::ValuesIn(Sequences()),
                         [](const ::testing::TestParamInfo<SequenceCase>& c) { return c.param.name; });

TEST_F(InputFixture, TheStateHoldsForTheWholeFrame) {
  // Events that arrive while a frame runs wait for the next one.
  sdl.MouseButton(true, 100, 100);
  Frame();
  // This goes straight to the input, after the frame has taken its events, so the release shows
  // only after the next Frame.
  input.PushPointerUp(engine::PointerDevice::Mouse(), Vector2(1.0f));
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_FALSE(input.PointerReleased());
  Frame();
  EXPECT_TRUE(input.PointerReleased());
}

TEST_F(InputFixture, PressAndReleasePositionsOfATapWithADragInOneFrame) {
  sdl.MouseButton(true, 100, 100);
  sdl.MouseMotion(160, 100);
  sdl.MouseButton(false, 200, 100);
  Frame();
  EXPECT_EQ(input.PressPosition(), FromMouse(100, 100));
  EXPECT_EQ(input.ReleasePosition(), FromMouse(200, 100));
  // The movement is counted from the press to the release, 60 and then 40 pixels, although the
  // button is already up when the frame is read.
  EXPECT_EQ(input.PointerDelta(), Vector2(100.0f, 0.0f));
}

TEST_F(InputFixture, AxesAreTheFramesMovementInTenthsOfAPixel) {
  // Gives the pointer a known position first, so that the press at (500, 500) is a real jump.
  sdl.MouseMotion(0, 0);
  Frame();
  // Landing far from where the pointer was is not movement.
  sdl.MouseButton(true, 500, 500);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 0.0f);

  sdl.MouseMotion(510, 500);
  sdl.MouseMotion(530, 510);  // 10 rows down the window: 10 pixels down
  Frame();
  // Both motions add up: 30 pixels to the right give 3.0, and 10 rows down give -1.0 because pixel
  // y points up.
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -1.0f);

  Frame();  // no movement this frame
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);

  // A hovering mouse moves too; a finger's landing does not.
  sdl.MouseButton(false, 530, 510);
  sdl.MouseMotion(540, 510);
  Frame();
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
  sdl.Finger(SDL_FINGERDOWN, 1, 0.9f, 0.1f);
  Frame();
  EXPECT_EQ(input.PointerDelta(), Vector2(0.0f));
}

TEST_F(InputFixture, AnUnknownAxisReadsZeroAndIsReportedOnce) {
  engine::LogCapture log;
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
  // Both reads return zero, but the second adds no line, so asking for a bad axis in every frame
  // would not flood the log.
  ASSERT_EQ(log.ErrorLines().size(), 1u);
  EXPECT_TRUE(log.HasError("\"Horizontal\""));
}

TEST_F(InputFixture, WheelNotchesPointAwayFromTheUserWhateverTheDirectionSetting) {
  sdl.Wheel(2.0f);
  // A flipped event has its sign reversed before it is added: 2.0 + 0.5 = 2.5.
  sdl.Wheel(-0.5f, /*flipped=*/true);
  Frame();
  EXPECT_FLOAT_EQ(input.WheelDelta(), 2.5f);
  Frame();
  EXPECT_FLOAT_EQ(input.WheelDelta(), 0.0f);
}

TEST_F(InputFixture, KeysArePressedForOneFrameAndHeldUntilReleased) {
  struct KeyCase {
    SDL_Keycode sdlKey;
    Key key;
  };
  // The Android back key is read as Escape, so two SDL keys lead to the same engine key.
  const KeyCase cases[] = {{SDLK_ESCAPE, Key::Escape},
                           {SDLK_AC_BACK, Key::Escape},
                           {SDLK_F1, Key::F1},
                           {SDLK_F11, Key::F11},
                           {SDLK_F12, Key::F12}};
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sdlKey));
    sdl.Key(true, c.sdlKey);
    Frame();
    EXPECT_TRUE(input.KeyPressed(c.key));
    EXPECT_TRUE(input.KeyHeld(c.key));
    // SDL repeats the key-down event while a key is held; a repeat must not count as a new press.
    sdl.Key(true, c.sdlKey, /*repeat=*/true);
    Frame();
    EXPECT_FALSE(input.KeyPressed(c.key));
    EXPECT_TRUE(input.KeyHeld(c.key));
    sdl.Key(false, c.sdlKey);
    Frame();
    EXPECT_FALSE(input.KeyHeld(c.key));
  }
  // Pressed and let go within one frame: pressed, not held.
  sdl.Key(true, SDLK_F1);
  sdl.Key(false, SDLK_F1);
  // This key has no counterpart in the table above, and must not be taken for Escape.
  sdl.Key(true, SDLK_a);
  Frame();
  EXPECT_TRUE(input.KeyPressed(Key::F1));
  EXPECT_FALSE(input.KeyHeld(Key::F1));
  EXPECT_FALSE(input.KeyPressed(Key::Escape));
}

TEST_F(InputFixture, FocusLostLetsGoOfHeldKeys) {
  sdl.Key(true, SDLK_F12);
  Frame();
  EXPECT_FALSE(input.FocusLost());
  sdl.FocusLost();
  Frame();
  // No key-up event was sent; losing the focus alone lets go of the key.
  EXPECT_FALSE(input.KeyHeld(Key::F12));
  EXPECT_TRUE(input.FocusLost());
  Frame();
  EXPECT_FALSE(input.FocusLost()) << "reported in one frame only";
}

// Minimising or hiding the window loses the game as surely as the focus does; moving or
// resizing it does not.
TEST_F(InputFixture, MinimisedOrHiddenCountsAsFocusLost) {
  const struct {
    SDL_WindowEventID what;
    bool lost;
  } cases[] = {{SDL_WINDOWEVENT_MINIMIZED, true}, {SDL_WINDOWEVENT_HIDDEN, true},
               {SDL_WINDOWEVENT_MOVED, false}, {SDL_WINDOWEVENT_SIZE_CHANGED, false}};
  // All cases share one input, so the moved and resized cases, which follow the lost ones, also
  // show that the flag does not linger.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.what));
    sdl.Window(c.what);
    Frame();
    EXPECT_EQ(input.FocusLost(), c.lost);
  }
}
