#pragma once

namespace engine {

// The size of a scene's screen in pixels. Each scene owns one (Scene::screen()); the window
// backend sets it to the drawable size, and headless scenes keep the default, a portrait
// phone screen.
struct Screen {
  int width = 720;
  int height = 1280;
  // Pixels a screen unit (a point; a CSS pixel in a browser) takes: 2 on a high-density
  // screen. What must keep a size for a finger (a button) is measured in units.
  float pixelsPerUnit = 1.0f;
};

}  // namespace engine
