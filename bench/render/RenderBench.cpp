// The renderer's frame, measured against its goals (one mode a run; run.sh runs them all):
//   window    the windowed frame at 540 × 960 (under Xvfb with Mesa's software renderer),
//             default content, level 0, from its camera at the start: frames per second,
//             CPU ms per frame in our code (the scene's frame and the renderer's work before
//             the driver takes over), draw calls; goals: 60 fps or more (30 on 2 cores), at
//             most 50 draw calls;
//   phone     the same drawn offscreen at 1080 × 1920, a phone's full resolution: fps;
//   startup   from the start of the process to the first frame on screen: goal under 0.5 s;
//   boxes     1,000, 10,000 and 50,000 instanced boxes offscreen at 540 × 960: fps.
// Every figure is the best of a few runs; the core count is printed beside them, since
// Mesa's software renderer spreads its work over the cores.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>

#include "bench/support/BenchFigures.h"
#include "game/GameContent.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/flow/LevelController.h"
#include "tests/support/RenderScenes.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();

double Seconds(Clock::time_point from, Clock::time_point to = Clock::now()) {
  return std::chrono::duration<double>(to - from).count();
}

// CPU seconds the whole process has used, every thread (Mesa's rasterizer threads too):
// a figure that a busy machine disturbs far less than frames per second.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

constexpr int kWarmFrames = 30;
constexpr int kFrames = 240;
constexpr int kRuns = 3;

struct FrameFigures {
  double fps = 0.0;
  double ourMs = 0.0;    // ms a frame in the scene's frame, the overlay's layout and Renderer::Draw
  double logicMs = 0.0;  // of which the scene's frame and the overlay's layout
  double cpuMs = 0.0;    // process CPU a frame, all threads
  int drawCalls = 0;
  long triangles = 0;
  int instances = 0;
};

// The content folder, which BENCH_CONTENT may change to compare.
const char* ContentFolder() {
  const char* folder = std::getenv("BENCH_CONTENT");
  return folder ? folder : STRETCHER_DEFAULT_CONTENT_DIR;
}

// The renderer's settings, which BENCH_QUALITY (auto, high, low) and BENCH_SHADOW_MAP may
// change to compare.
engine::Renderer::Settings RenderSettings() {
  engine::Renderer::Settings settings;
  if (const char* quality = std::getenv("BENCH_QUALITY")) {
    settings.quality = engine::RenderQualityNamed(quality).value_or(engine::RenderQuality::High);
  }
  if (const char* map = std::getenv("BENCH_SHADOW_MAP")) settings.shadowMapSize = std::atoi(map);
  return settings;
}

std::unique_ptr<engine::Window> OpenWindow(int width, int height, bool offscreen) {
  if (offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowSettings settings;
  settings.width = width;
  settings.height = height;
  settings.vsync = false;  // measure the frame, not the display
  settings.hidden = offscreen;
  settings.resizable = false;
  std::string error;
  auto window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    std::exit(2);
  }
  return window;
}

// Frames of `scene` drawn from `view` (or the content's camera) and shown, the clock
// stepping 1/60 s a frame.
template <class ViewOf>
FrameFigures RunFrames(engine::Scene& scene, engine::Window& window, engine::Renderer& renderer, ViewOf viewOf,
                       bool withOverlay) {
  engine::Overlay* overlay = withOverlay ? &engine::Overlay::Of(scene) : nullptr;
  FrameFigures figures;
  double ours = 0.0;
  double logic = 0.0;
  double cpuStart = 0.0;
  Clock::time_point start;
  for (int i = 0; i < kWarmFrames + kFrames; ++i) {
    if (i == kWarmFrames) {
      start = Clock::now();
      cpuStart = ProcessCpuSeconds();
      ours = 0.0;
      logic = 0.0;
    }
    window.Poll();
    const Clock::time_point t0 = Clock::now();
    scene.Frame(1.0f / 60.0f);
    const engine::CameraView view = viewOf();
    const engine::UiDrawList* list = overlay ? &overlay->BuildDrawList() : nullptr;
    const Clock::time_point t1 = Clock::now();
    renderer.Draw(view, list);
    ours += Seconds(t0);
    logic += Seconds(t0, t1);
    window.Present();
  }
  const double seconds = Seconds(start);
  figures.cpuMs = (ProcessCpuSeconds() - cpuStart) * 1e3 / kFrames;
  figures.fps = kFrames / seconds;
  figures.ourMs = ours * 1e3 / kFrames;
  figures.logicMs = logic * 1e3 / kFrames;
  figures.drawCalls = renderer.Stats().drawCalls;
  figures.triangles = renderer.Stats().triangles;
  figures.instances = renderer.Stats().instances;
  return figures;
}

FrameFigures BestOf(FrameFigures a, const FrameFigures& b) {
  if (b.fps > a.fps) a.fps = b.fps;
  a.ourMs = a.ourMs > 0.0 ? std::min(a.ourMs, b.ourMs) : b.ourMs;
  a.logicMs = a.logicMs > 0.0 ? std::min(a.logicMs, b.logicMs) : b.logicMs;
  a.cpuMs = a.cpuMs > 0.0 ? std::min(a.cpuMs, b.cpuMs) : b.cpuMs;
  a.drawCalls = b.drawCalls;
  a.triangles = b.triangles;
  a.instances = b.instances;
  return a;
}

FrameFigures DefaultLevel(int width, int height, bool offscreen) {
  const GameContent content = GameContent::Load(ContentFolder());
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::exit(2);
  }
  auto window = OpenWindow(width, height, offscreen);
  FrameFigures best;
  for (int run = 0; run < kRuns; ++run) {
    engine::Scene scene;
    scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    content.ApplyLayers(scene);
    engine::Renderer& renderer = engine::Renderer::Attach(scene, *window, RenderSettings());
    scene.Load(content.Builder());
    LevelController::instance(scene)->levelIndex = 0;
    const auto view = [&scene] {
      engine::Camera* camera = engine::Camera::Main(scene);
      return camera ? camera->View() : engine::CameraView{};
    };
    best = BestOf(best, RunFrames(scene, *window, renderer, view, true));
  }
  return best;
}

void Window() {
  const FrameFigures f = DefaultLevel(540, 960, false);
  std::printf("window 540x960, default level 0 at its start:\n");
  std::printf("  %7.1f fps   (goal >= 60, or 30 on 2 cores)\n", f.fps);
  std::printf("  %7.2f ms a frame in our code: %.2f ms the scene's frame and the overlay's layout, %.2f ms "
              "Renderer::Draw (gathering and GL calls, driver included)\n",
              f.ourMs, f.logicMs, f.ourMs - f.logicMs);
  std::printf("  %7.2f ms of CPU a frame for the whole process, every thread (Mesa's rasterizer too)\n", f.cpuMs);
  std::printf("  %7d draw calls (goal <= 50), %ld triangles, %d instances\n", f.drawCalls, f.triangles, f.instances);
}

void Phone() {
  const FrameFigures f = DefaultLevel(1080, 1920, true);
  std::printf("offscreen 1080x1920, default level 0 at its start:\n");
  std::printf("  %7.1f fps   %.2f ms a frame in our code   %.2f ms of process CPU a frame   %d draw calls\n",
              f.fps, f.ourMs, f.cpuMs, f.drawCalls);
}

// What `play` does up to its first frame: load and check the content, open the window,
// make the renderer, open the sound device, build the scene (its sounds made as the banks
// wake), run and draw the first frame, show it.
void Startup() {
  const GameContent content = GameContent::Load(ContentFolder());
  const double loaded = Seconds(kProcessStart);
  auto window = OpenWindow(540, 960, false);
  const double opened = Seconds(kProcessStart);
  engine::Scene scene;
  scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
  content.ApplyLayers(scene);
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window, RenderSettings());
  std::string noSound;
  engine::AudioSystem::Of(scene).SetOutput(engine::OpenAudioDevice(noSound));
  scene.Load(content.Builder());
  scene.Frame(1.0f / 60.0f);
  engine::Camera* camera = engine::Camera::Main(scene);
  renderer.Draw(camera ? camera->View() : engine::CameraView{}, &engine::Overlay::Of(scene).BuildDrawList());
  window->Present();
  renderer.ReadPixels();  // waits until the picture is really drawn
  const double total = Seconds(kProcessStart);
  std::printf("startup to the first frame: %.3f s (goal < 0.5): content %.3f s, window %.3f s, "
              "scene and first frame %.3f s\n",
              total, loaded, opened - loaded, total - opened);
}

void Boxes() {
  auto window = OpenWindow(540, 960, true);
  std::printf("instanced boxes offscreen at 540x960:\n");
  for (int count : {1000, 10000, 50000}) {
    FrameFigures best;
    for (int run = 0; run < kRuns; ++run) {
      engine::Scene scene;
      engine::Renderer& renderer = engine::Renderer::Attach(scene, *window, RenderSettings());
      testing_support::BuildLitStage(scene);
      testing_support::BuildBoxGrid(scene, count);
      const float reach = static_cast<float>(std::sqrt(static_cast<double>(count)));
      const engine::CameraView view =
          testing_support::LookAt(engine::Vector3(0.0f, reach * 0.9f, -reach * 1.2f), engine::Vector3(0.0f));
      best = BestOf(best, RunFrames(scene, *window, renderer, [&] { return view; }, false));
    }
    std::printf("  %6d boxes  %7.1f fps  %6.2f ms in our code  %6.2f ms of process CPU  %d draw calls  %ld triangles\n",
                count, best.fps, best.ourMs, best.cpuMs, best.drawCalls, best.triangles);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // The cores this process may run on (taskset narrows them), of the machine's.
  const int usable = bench_support::UsableCores();
  std::printf("cores: %d of %u\n", usable, std::thread::hardware_concurrency());
  if (mode == "window") Window();
  else if (mode == "phone") Phone();
  else if (mode == "startup") Startup();
  else if (mode == "boxes") Boxes();
  else {
    std::fprintf(stderr, "usage: bench_render window|phone|startup|boxes (bench/render/run.sh runs them all)\n");
    return 2;
  }
  return 0;
}
