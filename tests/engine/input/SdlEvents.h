#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/detail/SdlInputFeed.h"

namespace testing_support {

// Events pushed into SDL's own queue and polled back out into an Input, the way the window
// hands them over. Needs only SDL's event subsystem, so it runs without a display.
class SdlEvents {
 public:
  SdlEvents() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  ~SdlEvents() {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
  SdlEvents(const SdlEvents&) = delete;
  SdlEvents& operator=(const SdlEvents&) = delete;

  // Window coordinates: points, y down. `which` is SDL_TOUCH_MOUSEID for the mouse
  // events SDL makes from touches.
  void MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  void MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  void Wheel(float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    Push(e);
  }
  // Normalised coordinates, y down. `touch` is SDL_MOUSE_TOUCHID for the touches SDL
  // makes from the mouse.
  void Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1.0f;
    Push(e);
  }
  void Key(bool down, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    Push(e);
  }
  void FocusLost() { Window(SDL_WINDOWEVENT_FOCUS_LOST); }
  void Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    Push(e);
  }

  // Polls everything queued into `input`.
  void Feed(engine::Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) engine::detail::FeedSdlEvent(input, e);
  }

 private:
  static void Push(SDL_Event& e) { EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

}  // namespace testing_support
