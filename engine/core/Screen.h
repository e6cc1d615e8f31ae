#pragma once

namespace engine {

// The size of the screen in pixels, set by the backend (the window, or the headless
// default of a portrait phone screen).
struct Screen {
  static inline int width = 720;
  static inline int height = 1280;
};

}  // namespace engine
