#pragma once

#include "engine/scene/Scene.h"

namespace testing_support {

// Gives a scene's screen a size in pixels, as the window would, and puts the old size back
// when it goes.
class ScreenSize {
 public:
  ScreenSize(engine::Scene& scene, int width, int height)
      : _scene(scene), _old(scene.screen()) {
    Set(width, height);
  }
  ~ScreenSize() { _scene.screen() = _old; }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

  void Set(int width, int height) { _scene.screen() = {width, height}; }

 private:
  engine::Scene& _scene;
  engine::Screen _old;
};

}  // namespace testing_support
