#pragma once

#include "engine/core/Screen.h"
#include "engine/scene/Scene.h"

namespace testing_support {

// Gives a scene's screen a size in pixels for as long as it lives, as the window would.
class ScreenSize {
 public:
  ScreenSize(engine::Scene& scene, int width, int height)
      : _width(engine::Screen::width), _height(engine::Screen::height) {
    (void)scene;
    Set(width, height);
  }
  ~ScreenSize() { Set(_width, _height); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

  void Set(int width, int height) {
    engine::Screen::width = width;
    engine::Screen::height = height;
  }

 private:
  int _width;
  int _height;
};

}  // namespace testing_support
