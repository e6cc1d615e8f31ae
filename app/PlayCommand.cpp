#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "app/CommandSupport.h"
#include "app/Commands.h"
#include "app/GameContent.h"
#include "app/MainLoop.h"
#include "app/PlaySession.h"
#include "engine/render/Window.h"

// The windowed game: the content built and drawn from the scene's camera, frame after
// frame on the wall clock, until the window closes (or --max-seconds of game time).
int RunPlay(const AppOptions& options) {
  GameContent content = GameContent::Load(options.contentDir);
  if (!ContentUsable(content, options)) return kExitUsage;

  engine::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.fullscreen = options.fullscreen;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window && RunsInPage()) {
    std::fprintf(stderr, "stretcher-run: this browser cannot show the game: %s\n", error.c_str());
    return kExitUsage;
  }
  if (!window) {
    std::fprintf(stderr, "stretcher-run: %s; playing headless instead (autoplay)\n", error.c_str());
    AppOptions headless = options;
    if (options.maxSeconds) headless.seconds = *options.maxSeconds;
    headless.autoplayLevel = options.playLevel;
    // A game cut short by the --max-seconds asked for ends as the windowed one does.
    const int status = RunAutoplay(headless);
    return options.maxSeconds && status == kExitProblems ? kExitDone : status;
  }

  if (!PictureFits(*window)) return kExitUsage;
  int status = kExitDone;
  std::unique_ptr<PlaySession> session = PlaySession::Open(options, std::move(content), std::move(window), status);
  if (!session) return status;
  return RunMainLoop(std::move(session));
}
