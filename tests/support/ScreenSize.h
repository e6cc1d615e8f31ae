#pragma once

#include "engine/scene/Scene.h"

namespace testing_support {

// Gives a scene's screen a size in pixels, as the window would, and puts the old size back
// when it goes.
class ScreenSize {
 public:
  ScreenSize(engine::Scene& scene, int width, int height, float pixelsPerUnit = 1.0f)
      : _scene(scene), _old(scene.screen()) {
    _scene.screen() = {width, height, pixelsPerUnit};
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
