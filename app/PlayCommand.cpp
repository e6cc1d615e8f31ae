#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/DebugOverlay.h"
#include "app/FrameClock.h"
#include "app/GameContent.h"
#include "app/Screenshots.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/flow/GamePause.h"
#include "game/flow/LevelController.h"
#include "game/player/AutoplayBot.h"

namespace {

// Where the game is seen from when the content has no camera: behind and above the start.
engine::CameraView FallbackView() {
  engine::CameraView view;
  view.position = engine::Vector3(0.0f, 8.0f, -10.0f);
  view.rotation = engine::math::LookRotation(engine::Vector3(0.0f, -6.0f, 16.0f));
  return view;
}

}  // namespace

// The windowed game: the content built and drawn from the scene's camera, frame after
// frame on the wall clock, until the window closes (or --max-seconds of game time).
int RunPlay(const AppOptions& options) {
  const GameContent content = GameContent::Load(options.contentDir);
  if (!content.Ok()) {
    content.PrintProblems(stderr);
    std::fprintf(stderr, "stretcher-run: the content in %s has problems (listed above); "
                         "`stretcher-run check` lists them too\n",
                 options.contentDir.generic_string().c_str());
    return kExitUsage;
  }
  content.PrintWarnings(stderr);

  engine::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.fullscreen = options.fullscreen;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "stretcher-run: %s; playing headless instead (autoplay)\n", error.c_str());
    AppOptions headless = options;
    if (options.maxSeconds) headless.seconds = *options.maxSeconds;
    headless.autoplayLevel = options.playLevel;
    // A game cut short by the --max-seconds asked for ends as the windowed one does.
    const int status = RunAutoplay(headless);
    return options.maxSeconds && status == kExitProblems ? kExitDone : status;
  }

  // The window outlives the scene: the renderer's GL objects go with the scene.
  engine::PrefStore prefs(options.prefsFile.value_or(engine::PrefStore::DefaultPath()));
  engine::Scene scene(&prefs);
  content.ApplyLayers(scene);
  engine::Renderer& renderer = engine::Renderer::Attach(scene, *window);
  if (!renderer.Ok()) {
    std::fprintf(stderr, "stretcher-run: the graphics driver refused the renderer: %s\n",
                 renderer.Error().c_str());
    return kExitUsage;
  }
  GamePause& pause = GamePause::Of(scene);
  pause.autoPause = options.autoPause;
  scene.Load(content.Builder());

  if (options.playLevel) {
    LevelController* controller = LevelController::instance.Get();
    const int count = controller ? static_cast<int>(controller->levelList.size()) : 0;
    if (*options.playLevel >= count) {
      std::fprintf(stderr, "stretcher-run: there is no level %d; the content has %d (0 to %d)\n",
                   *options.playLevel, count, count - 1);
      return kExitUsage;
    }
    // The level is built on the first frame, from this index.
    controller->levelIndex = *options.playLevel;
  }

  std::vector<AppOptions::Screenshot> shots = options.screenshots;
  std::stable_sort(shots.begin(), shots.end(),
                   [](const auto& a, const auto& b) { return a.atSeconds < b.atSeconds; });
  size_t nextShot = 0;
  int status = kExitDone;
  engine::Input& input = engine::Input::Of(scene);
  engine::Overlay& overlay = engine::Overlay::Of(scene);
  DebugOverlay debug(scene, *window);
  std::optional<AutoplayBot> bot;
  if (options.playAutoplay) bot.emplace(scene, options.seconds);
  bool first = true;
  float frameSeconds = 1.0f / 60.0f;
  FrameClock clock;
  for (;;) {
    // The screen the overlay lays out for and the pointer is measured in: the picture's.
    scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    const engine::WindowEvents events = window->Poll(&input);
    if (events.quit) break;
    scene.Frame(frameSeconds);
    if (bot) bot->AfterFrame();

    // Escape pauses and resumes a game; on the start and game-over screens it quits.
    if (input.KeyPressed(engine::Key::Escape) && !pause.TookEscape()) break;
    if (input.KeyPressed(engine::Key::F11)) window->SetFullscreen(!window->Fullscreen());
    if (input.KeyPressed(engine::Key::F1)) debug.Toggle();
    debug.Update(frameSeconds, renderer);

    engine::Camera* camera = engine::Camera::Main(scene);
    renderer.Draw(camera ? camera->View() : FallbackView(), &overlay.BuildDrawList());
    renderer.Present();
    window->Present();
    if (first) {
      // The end-to-end harness waits for this line.
      std::printf("stretcher-run: first frame drawn (%dx%d pixels)\n", window->DrawableWidth(),
                  window->DrawableHeight());
      std::fflush(stdout);
      first = false;
      clock.Tick();
    }
    if (input.KeyPressed(engine::Key::F12)) {
      SaveScreenshot(renderer.ReadPixels(), NextScreenshotPath(prefs.Path()), scene.time().time);
    }
    while (nextShot < shots.size() && scene.time().time >= shots[nextShot].atSeconds) {
      if (!SaveScreenshot(renderer.ReadPixels(), shots[nextShot].file, scene.time().time)) status = kExitUsage;
      ++nextShot;
    }
    if (options.maxSeconds && scene.time().time >= *options.maxSeconds) break;
    // Without vsync (a virtual display, a driver that ignores it) frames would run as fast
    // as the CPU goes; 120 a second is smooth on any screen and leaves the machine alone.
    clock.WaitSinceTick(1.0 / 120.0);
    frameSeconds = clock.Tick();
  }
  return status;
}
