#pragma once

namespace engine {

// The size of a scene's screen in pixels. Each scene owns one (Scene::screen()); the window
// backend sets it to the drawable size, and headless scenes keep the default, a portrait
// phone screen.
struct Screen {
  int width = 720;
  int height = 1280;
};

}  // namespace engine
