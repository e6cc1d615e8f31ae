#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "app/CommandSupport.h"
#include "app/Commands.h"
#include "app/GameContent.h"
#include "app/Screenshots.h"
#include "engine/core/StopSignal.h"
#include "engine/input/Input.h"
#include "engine/path/PathCreator.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "game/flow/LevelController.h"
#include "game/generation/ObstacleGenerator.h"
#include "game/generation/RunwayGenerator.h"

namespace {

using engine::Vector3;

struct Bounds {
  Vector3 min{std::numeric_limits<float>::max()};
  Vector3 max{-std::numeric_limits<float>::max()};
  void Add(const Vector3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  bool Empty() const { return min.x > max.x; }
};

// The lanes drawn as lines: flat unlit strips just above the track, one per sampled
// stretch of each lane's path, in the lane's colour.
void DrawLanes(engine::Scene& scene, const RunwayGenerator& runway, Bounds& bounds) {
  const struct {
    const engine::PathCreator* path;
    Vector3 color;
  } lanes[] = {{runway.PathLeftCreator(), Vector3(1.0f, 0.55f, 0.1f)},
               {runway.PathCenterCreator(), Vector3(1.0f, 1.0f, 1.0f)},
               {runway.PathRightCreator(), Vector3(0.1f, 0.8f, 1.0f)}};
  auto build = scene.Build();
  engine::GameObject& holder = scene.CreateObject("Preview Lanes");
  for (const auto& lane : lanes) {
    const engine::VertexPath* path = lane.path ? lane.path->GetVertexPath() : nullptr;
    if (!path) continue;
    const float step = 1.0f;  // metres a strip
    for (float d = 0.0f; d < path->Length(); d += step) {
      const Vector3 a = path->GetPointAtDistance(d, engine::EndOfPathInstruction::Stop);
      const Vector3 b = path->GetPointAtDistance(std::min(d + step, path->Length()), engine::EndOfPathInstruction::Stop);
      const Vector3 along = b - a;
      if (glm::length(along) < 1e-4f) continue;
      engine::GameObject& strip = scene.CreateObject("Lane", &holder.transform());
      strip.transform().SetPosition((a + b) * 0.5f + Vector3(0.0f, 0.08f, 0.0f));
      strip.transform().SetRotation(engine::math::LookRotation(along));
      strip.transform().SetLocalScale(Vector3(0.25f, 0.02f, glm::length(along) + 0.05f));
      auto& mesh = strip.AddComponent<engine::MeshRenderer>();
      mesh.SetColor(lane.color);
      mesh.SetUnlit(true);
      mesh.SetCastsShadows(false);
      bounds.Add(a);
      bounds.Add(b);
    }
  }
}

// Straight down at the level's bounds, north (the track's forward) up in the picture.
engine::CameraView TopDown(const Bounds& bounds, float aspect) {
  engine::CameraView view;
  const Vector3 centre = (bounds.min + bounds.max) * 0.5f;
  const Vector3 size = bounds.max - bounds.min;
  view.orthographic = true;
  view.orthographicSize = 0.5f * std::max(size.z, size.x / aspect) * 1.08f + 4.0f;
  view.position = Vector3(centre.x, bounds.max.y + 60.0f, centre.z);
  view.rotation = engine::math::FromEuler(Vector3(90.0f, 0.0f, 0.0f));
  view.nearClip = 1.0f;
  view.farClip = 400.0f;
  return view;
}

}  // namespace

// A top-down picture of level N as the game builds it: the track pieces, the three lanes'
// paths as lines, every obstacle. With --out it draws offscreen into a PNG (SDL's offscreen
// driver: no display needed); without, a window that the wheel zooms and a drag pans.
int RunPreview(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!ContentUsable(content, options)) return kExitUsage;
  const bool offscreen = options.previewOut.has_value();
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.title = "stretcher-run: level " + std::to_string(options.level) + " from above";
  settings.width = offscreen ? options.previewWidth : std::min(options.previewWidth, 540);
  settings.height = offscreen ? options.previewHeight : std::min(options.previewHeight, 960);
  settings.hidden = offscreen;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "stretcher-run: %s%s\n", error.c_str(),
                 offscreen ? "" : "; `preview N --out FILE.png` draws without a display");
    return kExitUsage;
  }
  if (!PictureFits(*window)) return kExitUsage;

  // A memory-only preference store: previewing never touches the player's progress.
  engine::Scene scene;
  content.ApplyLayers(scene);
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "stretcher-run: the graphics driver refused the renderer: %s\n",
                 renderer.Error().c_str());
    return kExitUsage;
  }
  scene.Load(content.Builder());
  LevelController* controller = ChooseLevel(scene, options.level, "preview", true);
  if (!controller) return kExitUsage;
  // Built as the game builds it at scene load, and then left still: no frame runs.
  controller->BuildLevel();

  Bounds bounds;
  DrawLanes(scene, *controller->map, bounds);
  for (const ::Points& piece : controller->map->Points) {
    for (const auto* lane : {&piece.left, &piece.center, &piece.right}) {
      for (const auto& marker : *lane) {
        if (marker) bounds.Add(marker->transform().Position());
      }
    }
  }
  for (const auto& section : {controller->map->runwayStart, controller->map->runwayEnd}) {
    if (section) bounds.Add(section->transform().Position());
  }
  if (bounds.Empty()) bounds.Add(Vector3(0.0f));
  const float margin = controller->map->runWayWide;
  bounds.min -= Vector3(margin, 0.0f, margin);
  bounds.max += Vector3(margin, 0.0f, margin);

  // Seen from above the fog would only grey everything, and the sun's shadows have to
  // reach the ground from high up.
  if (auto* air = scene.FindObjectOfType<engine::Environment>()) air->fogStrength = 0.0f;
  if (auto* sun = scene.FindObjectOfType<engine::DirectionalLight>()) sun->shadowDistance = 120.0f;

  const auto aspect = [&] {
    return static_cast<float>(window->DrawableWidth()) / static_cast<float>(window->DrawableHeight());
  };
  engine::CameraView view = TopDown(bounds, aspect());
  if (offscreen) {
    renderer.Draw(view);
    std::string reason;
    if (!renderer.ReadPixels().SavePng(*options.previewOut, &reason)) {
      std::fprintf(stderr, "stretcher-run: %s\n", reason.c_str());
      return kExitUsage;
    }
    std::printf("stretcher-run: level %d from above in %s (%dx%d)\n", options.level,
                options.previewOut->string().c_str(), window->DrawableWidth(), window->DrawableHeight());
    return kExitDone;
  }
  // No frame of the game runs; the input is stepped by hand for the wheel and the drag.
  engine::Input& input = engine::Input::Of(scene);
  bool first = true;
  for (;;) {
    if (const int stop = engine::StopSignal::ExitStatus()) return stop;
    scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    const engine::WindowEvents events = window->Poll(&input);
    if (events.quit) break;
    input.BeginFrame(0.0f);
    if (input.KeyPressed(engine::Key::Escape)) break;
    view.orthographicSize = std::clamp(view.orthographicSize * std::pow(0.9f, input.WheelDelta()), 2.0f, 2000.0f);
    if (input.PointerHeld() && !input.PointerPressed()) {
      // The level moves with the pointer: pixels to metres at the current zoom.
      const float metresPerPixel = 2.0f * view.orthographicSize / static_cast<float>(window->DrawableHeight());
      const engine::Vector2 drag = input.PointerDelta() * metresPerPixel;
      view.position -= Vector3(drag.x, 0.0f, drag.y);
    }
    renderer.Draw(view);
    window->Present();
    if (first) {
      std::printf("stretcher-run: first frame drawn (%dx%d pixels)\n", window->DrawableWidth(),
                  window->DrawableHeight());
      std::fflush(stdout);
      first = false;
    }
    if (input.KeyPressed(engine::Key::F12)) {
      SaveScreenshot(renderer.ReadPixels(),
                     NextScreenshotPath(options.prefsFile.value_or(engine::PrefStore::DefaultPath())), 0.0);
    }
  }
  return kExitDone;
}
