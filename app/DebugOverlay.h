#pragma once

#include <array>
#include <string>

#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Renderer;
class Scene;
class UiLabel;
class UiRect;
class UiPanel;
class Window;
}  // namespace engine

// The debug overlay that F1 shows and hides (hidden at start), drawn with the overlay like
// any screen: frames per second with a graph of the last frames' times, the renderer's
// draw calls and triangles, the awake bodies, the level's index, name and seed, the run seed, and an
// about panel with the game's name, identifier, version and commit and the SDL, Bullet and
// GL it runs on. Its objects live in the scene, so a reload takes them; it makes them
// again on the next frame.
class DebugOverlay {
 public:
  static constexpr int kGraphFrames = 90;
  static constexpr float kGraphMilliseconds = 50.0f;  // the graph's full height

  DebugOverlay(engine::Scene& scene, engine::Window& window);

  void Toggle() { _shown = !_shown; }
  bool Shown() const { return _shown; }

  // Once a frame, after the scene's frame and before drawing: `frameSeconds` is the wall
  // time the last frame took.
  void Update(float frameSeconds, const engine::Renderer& renderer);

  // The texts shown now, for tests and logs.
  const std::string& StatsText() const { return _statsText; }
  const std::string& AboutText() const { return _aboutText; }

 private:
  void Build();
  int CountAwakeBodies() const;

  engine::Scene& _scene;
  engine::Window& _window;
  bool _shown = false;
  engine::Ref<engine::GameObject> _root;
  engine::Ref<engine::UiLabel> _fps;
  engine::Ref<engine::UiLabel> _stats;
  std::array<engine::Ref<engine::UiRect>, kGraphFrames> _barRects;
  std::array<engine::Ref<engine::UiPanel>, kGraphFrames> _barPanels;
  std::array<float, kGraphFrames> _frameMs{};
  int _next = 0;
  int _frames = 0;  // frames measured so far
  float _sinceText = 1.0f;  // seconds since the texts were last written
  std::string _statsText;
  std::string _aboutText;
};
