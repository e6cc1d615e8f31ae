// The game against its goals, one mode a run (bench/game/run.sh runs them all):
//   frame     the logic and physics of a frame of the default first level, headless,
//             mid-run (the runner a second past its start): ms a frame; goal under 0.3 ms,
//             2 % of a 60 Hz frame;
//   autoplay  the autoplay bot through every default level at 60 frames a second of game
//             time, headless: game time ÷ wall time, goal at least 10×; and the wall time of
//             a frame (the scene's frame and the bot's turn), on average and the worst one,
//             which is a level's build after a restart;
//   window    the windowed frame mid-run at 540 × 960 (run it under Xvfb): frames a second,
//             the scene's frame and the drawing; goal at least 60.
// Each figure is the best of a few runs, printed beside a hash of where the runner ended,
// so that a faster run that played something else shows.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/BenchFigures.h"
#include "engine/camera/Camera.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Overlay.h"
#include "game/GameContent.h"
#include "game/flow/LevelController.h"
#include "game/flow/MapManager.h"
#include "game/bot/AutoplayBot.h"
#include "game/player/PlayerController.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRuns = 5;
constexpr int kMidRunFrames = 240;  // four seconds of the first level's seven

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

using bench_support::Hash;

uint64_t RunnerHash(const engine::Scene& scene) {
  uint64_t h = 1469598103934665603ull;
  if (const PlayerController* runner = PlayerController::instance(scene)) {
    const engine::Vector3 p = runner->transform().Position();
    h = Hash(Hash(Hash(h, p.x), p.y), p.z);
  }
  return h;
}

// The default game in a scene of its own, over a memory-only preference store (the first
// level every run), driven by the bot until the runner has run `settle` seconds.
struct Game {
  GameContent content = GameContent::Load(STRETCHER_SOURCE_DIR "/content");
  engine::Scene scene;
  std::unique_ptr<AutoplayBot> bot;

  Game() {
    if (!content.Ok()) {
      content.PrintProblems(stderr);
      std::exit(2);
    }
    content.ApplyLayers(scene);
  }
  void Load() {
    scene.Load(content.Builder());
    bot = std::make_unique<AutoplayBot>(scene, 600.0);
  }
  // Frames (the bot tapping start) until the runner has run `settle` seconds of game time;
  // `each` runs after every frame (the drawing, in the windowed mode).
  void RunUntilMidRun(double settle, const std::function<void()>& each = [] {}) {
    double ran = 0.0;
    for (int i = 0; i < 60 * 30 && ran < settle; ++i) {
      scene.Frame(kFrame);
      bot->AfterFrame();
      each();
      const PlayerController* runner = PlayerController::instance(scene);
      if (runner && runner->running) ran += kFrame;
    }
  }
};

struct Figure {
  double value = 0.0;  // the best of the runs
  uint64_t hash = 0;
  engine::RenderStats stats;  // the windowed mode's last frame
};

// The frames of the autoplay's best run.
struct FrameTimes {
  double averageMs = 0.0;
  double worstMs = 0.0;
  int worstLevel = -1;       // the level the worst frame played
  bool worstReloaded = false;  // whether that frame built a level
  double worstInPlayMs = 0.0;  // the worst frame that built nothing
  long frames = 0;
};

// The logic and physics alone: the bot stops steering (and costing) once the runner runs.
Figure FrameMidRun() {
  Figure best{1e30, 0, {}};
  for (int run = 0; run < kRuns; ++run) {
    Game game;
    game.Load();
    game.RunUntilMidRun(1.0);
    const auto start = Clock::now();
    for (int i = 0; i < kMidRunFrames; ++i) game.scene.Frame(kFrame);
    const double ms = Seconds(start) * 1e3 / kMidRunFrames;
    if (ms < best.value) best = {ms, RunnerHash(game.scene), {}};
  }
  return best;
}

Figure AutoplayEveryLevel(FrameTimes& times) {
  Figure best{0.0, 0, {}};
  for (int run = 0; run < 3; ++run) {
    Game game;
    game.Load();
    const int levels = static_cast<int>(LevelController::instance(game.scene)->levelList.size());
    int played = 0;
    uint64_t hash = 1469598103934665603ull;
    FrameTimes runTimes;
    double total = 0.0;
    bool reloadedBefore = true;  // the first frame builds the first level
    const double before = game.scene.time().time;
    const auto start = Clock::now();
    for (long frame = 0; frame < 60L * 60 * 20 && played < levels; ++frame) {
      const int load = game.scene.LoadCount();
      const auto frameStart = Clock::now();
      game.scene.Frame(kFrame);
      const auto result = game.bot->AfterFrame();
      const double ms = Seconds(frameStart) * 1e3;
      total += ms;
      ++runTimes.frames;
      // A restart reloads the scene at the end of its frame, and the next frame builds the level.
      const bool reloaded = game.scene.LoadCount() != load || reloadedBefore;
      reloadedBefore = game.scene.LoadCount() != load;
      if (ms > runTimes.worstMs) {
        runTimes.worstMs = ms;
        runTimes.worstLevel = LevelController::instance(game.scene) ? LevelController::instance(game.scene)->builtIndex : -1;
        runTimes.worstReloaded = reloaded;
      }
      if (!reloaded) runTimes.worstInPlayMs = std::max(runTimes.worstInPlayMs, ms);
      if (result) {
        ++played;
        hash = Hash(hash, result->seconds);
        hash = Hash(Hash(hash, result->saved), result->dead);
        game.bot->restart = played < levels;
      }
    }
    const double ratio = (game.scene.time().time - before) / Seconds(start);
    runTimes.averageMs = total / std::max(runTimes.frames, 1L);
    if (played == levels && ratio > best.value) {
      best = {ratio, hash, {}};
      times = runTimes;
    }
  }
  return best;
}

Figure WindowMidRun() {
  engine::WindowSettings settings;
  settings.width = 540;
  settings.height = 960;
  settings.vsync = false;  // the frame, not the display
  settings.resizable = false;
  std::string error;
  const std::unique_ptr<engine::Window> window = engine::Window::Open(settings, &error);
  if (!window) {
    std::fprintf(stderr, "bench_game: %s (run the window mode under Xvfb: bench/game/run.sh)\n", error.c_str());
    std::exit(2);
  }
  Figure best{0.0, 0, {}};
  for (int run = 0; run < 3; ++run) {
    Game game;
    game.scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    engine::Renderer& renderer = engine::Renderer::Attach(game.scene, *window);
    game.Load();
    engine::Overlay& overlay = engine::Overlay::Of(game.scene);
    const auto draw = [&] {
      window->Poll(&engine::Input::Of(game.scene));
      engine::Camera* camera = engine::Camera::Main(game.scene);
      if (camera) renderer.Draw(camera->View(), &overlay.BuildDrawList());
      renderer.Present();
      window->Present();
    };
    game.RunUntilMidRun(1.0, draw);
    const auto start = Clock::now();
    for (int i = 0; i < kMidRunFrames; ++i) {
      game.scene.Frame(kFrame);
      draw();
    }
    const double fps = kMidRunFrames / Seconds(start);
    if (fps > best.value) best = {fps, RunnerHash(game.scene), renderer.Stats()};
  }
  return best;
}

void Print(const char* what, const Figure& f, const char* unit, const char* goal, bool met) {
  std::printf("%-9s %10.3f %-7s goal %-10s %-4s hash %016llx\n", what, f.value, unit, goal, met ? "met" : "MISSED",
              static_cast<unsigned long long>(f.hash));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "headless";
  engine::LogCapture quiet;  // the game's own log lines stay out of the figures
  const int usable = bench_support::UsableCores();
  std::printf("# %d of %u cores; best of a few runs\n", usable, std::thread::hardware_concurrency());
  if (mode == "frame" || mode == "headless") {
    const Figure f = FrameMidRun();
    Print("frame", f, "ms", "< 0.3", f.value < 0.3);
  }
  if (mode == "autoplay" || mode == "headless") {
    FrameTimes times;
    const Figure f = AutoplayEveryLevel(times);
    Print("autoplay", f, "x", ">= 10", f.value >= 10.0);
    const std::string worstAt = times.worstLevel < 0 ? "the first frame, which loads the game"
                                : "level " + std::to_string(times.worstLevel) +
                                      (times.worstReloaded ? ", built in that frame" : "");
    std::printf("          %ld frames: %.3f ms on average, worst %.3f ms (%s), worst in play %.3f ms\n",
                times.frames, times.averageMs, times.worstMs, worstAt.c_str(), times.worstInPlayMs);
  }
  if (mode == "window") {
    const Figure f = WindowMidRun();
    Print("window", f, "fps", ">= 60", f.value >= 60.0);
    std::printf("          %d draw calls, %ld triangles, %d instances a frame\n", f.stats.drawCalls,
                f.stats.triangles, f.stats.instances);
  }
  if (mode != "frame" && mode != "autoplay" && mode != "window" && mode != "headless") {
    std::fprintf(stderr, "usage: bench_game [frame|autoplay|window|headless]\n");
    return 2;
  }
  return 0;
}
