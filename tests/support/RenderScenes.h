#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/Image.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Scene;
class Window;
}  // namespace engine

namespace testing_support {

// Scenes and helpers shared by the render tests and benchmarks (link engine_render).

// A hidden window on SDL's offscreen driver (EGL, no display needed) with an OpenGL 3.3
// core context, or an OpenGL ES 3.0 one with `gles`. Null with the reason in `error`.
std::unique_ptr<engine::Window> OpenOffscreenWindow(int width, int height, bool gles,
                                                    std::string* error = nullptr);

// A live object with a MeshRenderer, placed and scaled.
engine::MeshRenderer& AddMesh(engine::Scene& scene, const std::string& name, int primitive,
                              const engine::Vector3& position, const engine::Vector3& scale,
                              const engine::Vector3& color);

// The light scene of the render tests: a grey plane 40 m across at y = 0, a sun that
// shines down and toward +x (so shadows fall on the +x side of what they stand beside),
// and an environment with fog from 30 m to 120 m toward a pale blue.
struct LitStage {
  static constexpr engine::Vector3 kGrey{0.5f, 0.5f, 0.5f};
  static constexpr engine::Vector3 kFog{0.6f, 0.75f, 0.95f};
  engine::GameObject* plane = nullptr;
  engine::GameObject* sun = nullptr;
};
LitStage BuildLitStage(engine::Scene& scene);

// A view from `eye` looking at `target`.
engine::CameraView LookAt(const engine::Vector3& eye, const engine::Vector3& target,
                          float fieldOfView = 60.0f);

// Where a world point lands in a picture of `width` × `height` drawn from `view`
// (x right, y down from the top-left, as Image::At counts).
engine::Vector2 ProjectToPixel(const engine::CameraView& view, const engine::Vector3& world,
                               int width, int height);

// `count` unit boxes of one mesh on a square grid 2 m apart, centred on the origin.
void BuildBoxGrid(engine::Scene& scene, int count);

}  // namespace testing_support
