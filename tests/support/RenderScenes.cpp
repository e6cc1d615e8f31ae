/*
 * Sets up what a render test draws and works out where it should appear. A test opens a hidden
 * window, fills a scene with meshes or the lit stage, and takes a view from LookAt; passing that
 * same view to ProjectToPixel tells it which pixel to inspect.
 */
#include "tests/support/RenderScenes.h"

#include <cmath>
#include <cstdlib>

#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"

namespace testing_support {

using engine::Vector3;

// The variable is set before the window opens because SDL reads it when its video starts. It
// replaces any value already there and stays set for the process.
std::unique_ptr<engine::Window> OpenOffscreenWindow(int width, int height, bool gles, std::string* error) {
  // Always the offscreen driver: the same on a desktop, under Xvfb and on CI.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.width = width;
  settings.height = height;
  settings.hidden = true;
  settings.vsync = false;
  settings.gles = gles;
  return engine::Window::Open(settings, error);
}

// The primitive must be the number of an engine::Primitive value, since it is cast without a
// check.
engine::MeshRenderer& AddMesh(engine::Scene& scene, const std::string& name, int primitive,
                              const Vector3& position, const Vector3& scale, const Vector3& color) {
  auto build = scene.Build();
  engine::GameObject& object = scene.CreateObject(name);
  object.transform().SetPosition(position);
  object.transform().SetLocalScale(scale);
  auto& mesh = object.AddComponent<engine::MeshRenderer>();
  mesh.SetMesh(static_cast<engine::Primitive>(primitive));
  mesh.SetColor(color);
  return mesh;
}

LitStage BuildLitStage(engine::Scene& scene) {
  LitStage stage;
  stage.plane = &AddMesh(scene, "Ground", static_cast<int>(engine::Primitive::Plane), Vector3(0.0f),
                         Vector3(40.0f, 1.0f, 40.0f), LitStage::kGrey)
                     .gameObject();
  auto build = scene.Build();
  engine::GameObject& sun = scene.CreateObject("Sun");
  // Travelling down and toward +x: pitched 50° down, turned to face +x.
  sun.transform().SetEulerAngles(Vector3(50.0f, 90.0f, 0.0f));
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.color = Vector3(1.0f);
  light.shadowStrength = 0.8f;
  light.shadowDistance = 40.0f;
  stage.sun = &sun;
  engine::GameObject& air = scene.CreateObject("Air");
  auto& environment = air.AddComponent<engine::Environment>();
  // Sky horizon and fog share one colour, so distant ground fades into the horizon without a
  // visible edge.
  environment.skyHorizon = LitStage::kFog;
  environment.fogColor = LitStage::kFog;
  environment.fogStart = 30.0f;
  environment.fogEnd = 120.0f;
  return stage;
}

// The eye and target must differ, or there is no direction to look along.
engine::CameraView LookAt(const Vector3& eye, const Vector3& target, float fieldOfView) {
  engine::CameraView view;
  view.position = eye;
  view.rotation = engine::math::LookRotation(target - eye);
  view.fieldOfView = fieldOfView;
  return view;
}

// Divides by w to get -1 to 1, then scales to pixels and flips y. In an 800 × 600 picture, (0.5,
// 0.5) becomes pixel (600, 150). Points outside the view aren't clamped.
engine::Vector2 ProjectToPixel(const engine::CameraView& view, const Vector3& world, int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const glm::vec4 clip = view.ProjectionMatrix(aspect) * view.ViewMatrix() * glm::vec4(world, 1.0f);
  const float x = clip.x / clip.w * 0.5f + 0.5f;
  const float y = clip.y / clip.w * 0.5f + 0.5f;
  return {x * static_cast<float>(width), (1.0f - y) * static_cast<float>(height)};
}

// The side is rounded up, so the last row may be partly filled: 10 boxes give a side of 4, with x
// from -4 to 2. A count of 0 never reaches the division by side.
void BuildBoxGrid(engine::Scene& scene, int count) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  auto build = scene.Build();
  for (int i = 0; i < count; ++i) {
    const float x = 2.0f * static_cast<float>(i % side - side / 2);
    const float z = 2.0f * static_cast<float>(i / side - side / 2);
    engine::GameObject& object = scene.CreateObject("Box");
    object.transform().SetPosition(Vector3(x, 0.5f, z));
    object.AddComponent<engine::MeshRenderer>().SetColor(
        Vector3(0.3f + 0.7f * static_cast<float>(i % 7) / 6.0f, 0.5f, 0.4f));
  }
}

}  // namespace testing_support
