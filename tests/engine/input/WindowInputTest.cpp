// Real SDL input from a real window: xdotool presses, drags and releases the mouse over an
// SDL window on an X server (Xvfb), with SDL told to make touches from the mouse as well,
// and the window's events go through the feed into a scene's input.
#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/detail/SdlInputFeed.h"
#include "engine/scene/Scene.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

}  // namespace

TEST(WindowInput, ADragOfTheMouseWithItsSynthesisedTouchesIsOnePressAndOneRelease) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("stretcher-run input test", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();

  engine::Scene scene;
  scene.screen() = {kWidth, kHeight};
  engine::Input& input = engine::Input::Of(scene);

  // Wait for the window to be mapped, then let xdotool drag over it.
  for (int i = 0; i < 50; ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
  }
  const std::string drag =
      "xdotool search --sync --name 'stretcher-run input test' "
      "mousemove --window %1 100 200 sleep 0.1 mousedown 1 sleep 0.1 "
      "mousemove --window %1 300 250 sleep 0.1 mouseup 1 &";
  ASSERT_EQ(std::system(drag.c_str()), 0);

  int presses = 0, releases = 0, synthesisedTouches = 0;
  engine::Vector2 pressedAt{-1.0f}, releasedAt{-1.0f};
  const auto start = std::chrono::steady_clock::now();
  while (releases == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if ((event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP) &&
          event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
        ++synthesisedTouches;
      }
      engine::detail::FeedSdlEvent(input, event);
    }
    scene.Frame(1.0 / 60);
    if (input.PointerPressed()) {
      ++presses;
      pressedAt = input.PressPosition();
    }
    if (input.PointerReleased()) {
      ++releases;
      releasedAt = input.ReleasePosition();
    }
    SDL_Delay(16);
  }
  // A few frames more, in case anything else was to come.
  for (int i = 0; i < 10; ++i) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) engine::detail::FeedSdlEvent(input, event);
    scene.Frame(1.0 / 60);
    presses += input.PointerPressed();
    releases += input.PointerReleased();
    SDL_Delay(16);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();

  EXPECT_GT(synthesisedTouches, 0) << "SDL made no touches from the mouse: the test shows nothing";
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(pressedAt, engine::Vector2(100, kHeight - 1 - 200));
  EXPECT_EQ(releasedAt, engine::Vector2(300, kHeight - 1 - 250));
}
