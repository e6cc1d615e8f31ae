#pragma once

#include <vector>

namespace engine {

// The render scale of each axis, within [minScale, 1], that keeps frames at 60 a second:
// every second of frames it takes their median; above slowMs it scales down at once (in
// proportion to how far over it was), and after upSeconds of seconds under fastMs each it
// scales up a step. Between the two thresholds nothing changes, so a scale that one step up
// would make slow again stays where it is, and the picture never flickers between sizes.
// Frames longer than a quarter second (a level's build, the page hidden) count for nothing.
class DynamicResolution {
 public:
  struct Settings {
    float minScale = 0.5f;
    double slowMs = 17.5;
    double fastMs = 13.0;
    int upSeconds = 3;
    float upStep = 1.08f;  // of each axis: about 17 % more pixels
  };

  DynamicResolution() : DynamicResolution(Settings{}) {}
  explicit DynamicResolution(const Settings& settings);

  // One frame of `seconds`, wall time; whether the scale changed.
  bool AddFrame(double seconds);
  float Scale() const { return _scale; }
  // Starts again from `scale`, forgetting the frames seen.
  void Reset(float scale = 1.0f);

 private:
  Settings _settings;
  float _scale = 1.0f;
  std::vector<double> _window;  // this second's frames, ms
  double _windowSeconds = 0.0;
  int _fastSeconds = 0;
};

}  // namespace engine
