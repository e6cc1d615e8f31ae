#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "app/CommandSupport.h"
#include "app/Commands.h"
#include "app/FrameClock.h"
#include "app/GameContent.h"
#include "engine/camera/Camera.h"
#include "engine/core/StopSignal.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/flow/LevelController.h"
#include "game/replay/Replay.h"
#include "game/replay/ReplayPlayer.h"

namespace {

// The replay in the file; none after a line on stderr that says why it cannot be read.
std::optional<Replay> ReadReplay(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    std::fprintf(stderr, "stretcher-run: replay %s: no such file\n", name.c_str());
    return std::nullopt;
  }
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > Replay::kMaxFileSize) {
    std::fprintf(stderr, "stretcher-run: replay %s: %s\n", name.c_str(),
                 error ? error.message().c_str() : "too large for a replay");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    std::fprintf(stderr, "stretcher-run: replay %s: could not read it\n", name.c_str());
    return std::nullopt;
  }
  std::string why;
  std::optional<Replay> replay = Replay::Decode(bytes, &why);
  if (!replay) std::fprintf(stderr, "stretcher-run: replay %s: %s\n", name.c_str(), why.c_str());
  return replay;
}

}  // namespace

// Plays a recorded run back (headless, or in a window at the recorded speed) and checks
// that it reaches the recorded states: the level's line on stdout; exit 0 when the final
// state matches, 1 naming the first checkpoint that does not, 2 for a file or content it
// cannot play.
int RunReplay(const AppOptions& options) {
  const std::string name = options.replayFile.string();
  const std::optional<Replay> replay = ReadReplay(options.replayFile);
  if (!replay) return kExitUsage;
  const GameContent content = GameContent::Load(options.contentDir);
  if (!ContentUsable(content, options)) return kExitUsage;
  if (const std::string refusal = ReplayPlayer::Refusal(*replay, content.Hash()); !refusal.empty()) {
    std::fprintf(stderr, "stretcher-run: replay %s: %s\n", name.c_str(), refusal.c_str());
    return kExitUsage;
  }

  std::unique_ptr<engine::Window> window;
  if (options.replayWindow) {
    engine::WindowSettings settings;
    settings.width = replay->screens.empty() ? options.windowWidth : replay->screens.front().width;
    settings.height = replay->screens.empty() ? options.windowHeight : replay->screens.front().height;
    settings.resizable = false;  // the recorded size is the one the game lays out for
    std::string error;
    window = engine::Window::Open(settings, &error);
    if (!window) {
      std::fprintf(stderr, "stretcher-run: replay %s: %s\n", name.c_str(), error.c_str());
      return kExitUsage;
    }
  }
  // A memory-only preference store: a replay never touches the player's progress.
  engine::Scene scene;
  content.ApplyLayers(scene);
  engine::Renderer* renderer = window ? &engine::Renderer::Attach(scene, *window) : nullptr;
  ReplayPlayer player(scene, *replay);
  player.Load(content.Builder());
  const LevelController* level = LevelController::instance(scene);
  if (!level || replay->level < 0 || replay->level >= static_cast<int>(level->levelList.size())) {
    std::fprintf(stderr, "stretcher-run: replay %s: the content has no level %d\n", name.c_str(), replay->level);
    return kExitUsage;
  }

  FrameClock clock;
  double due = 0.0;  // wall seconds since the start when the next frame is due
  while (!player.Done()) {
    if (const int stop = engine::StopSignal::ExitStatus()) return stop;
    if (window) {
      // The window's own events never reach the game: the replay is its input.
      if (window->Poll().quit) {
        std::fprintf(stderr, "stretcher-run: replay %s: the window was closed at frame %u of %u\n", name.c_str(),
                     player.NextFrame(), replay->FrameCount());
        return kExitProblems;
      }
      due += player.NextDelta() / options.replaySpeed;
    }
    player.Step();
    if (!renderer) continue;
    engine::Camera* camera = engine::Camera::Main(scene);
    if (camera) renderer->Draw(camera->View(), &engine::Overlay::Of(scene).BuildDrawList());
    window->Present();
    const double wait = due - clock.Elapsed();
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  const ReplayPlayer::Outcome outcome = player.Finish();
  std::printf("%s\n", outcome.json.c_str());
  std::fflush(stdout);
  if (!outcome.Matched()) {
    std::fprintf(stderr, "stretcher-run: replay %s: the replay parts from the recording at %s\n", name.c_str(),
                 outcome.firstDifference.c_str());
    return kExitProblems;
  }
  return kExitDone;
}
