// The game against its goals, one mode a run (bench/game/run.sh runs them all):
//   frame     the logic and physics of a frame of the default first level, headless,
//             mid-run (the runner a second past its start): ms a frame; goal under 0.3 ms,
//             2 % of a 60 Hz frame;
//   autoplay  the autoplay bot through every default level at 60 frames a second of game
//             time, headless: game time ÷ wall time, goal at least 30×; and the wall time of
//             a frame (the scene's frame and the bot's turn), on average and the worst one,
//             which is a level's build after a restart;
//   window    the windowed frame mid-run at 540 × 960 (run it under Xvfb), at a quality
//             (auto unless named), two seconds into the run so that "auto" has settled its
//             render scale (printed with the tier): frames a second,
//             the scene's frame and the drawing; goal at least 55;
//   autoplay-once [record] [FIRST] [LEVELS]
//             one autoplay run of LEVELS levels from FIRST (default: all) with run seed 7, for
//             callgrind (bench/replay/run.sh): only its frames are instrumented; with `record`
//             the run is recorded as play and autoplay record it. Prints the frames played.
// Each figure is the best of a few runs, printed beside a hash of where the runner ended,
// so that a faster run that played something else shows.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/BenchArguments.h"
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
#include "game/replay/ReplayRecorder.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
const int kRuns = bench_support::Runs(5);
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

std::filesystem::path contentDir = STRETCHER_DEFAULT_CONTENT_DIR;

// The default game in a scene of its own, over a memory-only preference store (the first
// level every run), driven by the bot until the runner has run `settle` seconds.
struct Game {
  GameContent content = GameContent::Load(contentDir);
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
    bench_support::MeasuredFrames("frame mid-run", kMidRunFrames, [&](int) { game.scene.Frame(kFrame); });
    const double ms = Seconds(start) * 1e3 / kMidRunFrames;
    if (ms < best.value) best = {ms, RunnerHash(game.scene), {}};
  }
  return best;
}

// The bot through the first `most` levels (every level when 0).
Figure AutoplayEveryLevel(FrameTimes& times, int most) {
  Figure best{0.0, 0, {}};
  for (int run = 0; run < bench_support::Runs(3); ++run) {
    Game game;
    game.Load();
    int levels = static_cast<int>(LevelController::instance(game.scene)->levelList.size());
    if (most > 0) levels = std::min(levels, most);
    int played = 0;
    uint64_t hash = 1469598103934665603ull;
    FrameTimes runTimes;
    double total = 0.0;
    bool reloadedBefore = true;  // the first frame builds the first level
    // Game time over every level: a load starts a level's own clock again.
    const double before = game.scene.time().totalTime;
    const auto start = Clock::now();
    bench_support::BeginCount();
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
    bench_support::EndCount("autoplay", runTimes.frames);
    const double ratio = (game.scene.time().totalTime - before) / Seconds(start);
    runTimes.averageMs = total / std::max(runTimes.frames, 1L);
    if (played == levels && ratio > best.value) {
      best = {ratio, hash, {}};
      times = runTimes;
    }
  }
  return best;
}

// The windowed frame at `quality`: "auto" takes the frames' wall times, and a first run
// settles its render scale, where the measured runs go on from (it is printed).
Figure WindowMidRun(engine::RenderQuality quality, float& scale, engine::RenderTier& tier, std::string& gpu) {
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
  // A run to settle "auto"'s scale, which the measured runs go on from.
  float settled = 1.0f;
  for (int run = 0; run < 1 + bench_support::Runs(3); ++run) {
    Game game;
    game.scene.screen() = {window->DrawableWidth(), window->DrawableHeight()};
    engine::Renderer::Settings drawing;
    drawing.quality = quality;
    engine::Renderer& renderer = engine::Renderer::Attach(game.scene, *window, drawing);
    renderer.ResumeRenderScale(settled);
    game.Load();
    engine::Overlay& overlay = engine::Overlay::Of(game.scene);
    auto last = Clock::now();
    const auto draw = [&] {
      window->Poll(&engine::Input::Of(game.scene));
      engine::Camera* camera = engine::Camera::Main(game.scene);
      if (camera) renderer.Draw(camera->View(), &overlay.BuildDrawList());
      window->Present();
      const auto now = Clock::now();
      renderer.AddFrameTime(std::chrono::duration<double>(now - last).count());
      last = now;
    };
    game.RunUntilMidRun(2.0, draw);  // a second more than headless: "auto" settles
    const auto start = Clock::now();
    for (int i = 0; i < kMidRunFrames; ++i) {
      game.scene.Frame(kFrame);
      draw();
    }
    const double fps = kMidRunFrames / Seconds(start);
    settled = renderer.RenderScale();
    if (run == 0) continue;
    if (fps > best.value) {
      best = {fps, RunnerHash(game.scene), renderer.Stats()};
      scale = renderer.RenderScale();
      tier = renderer.Tier();
      gpu = renderer.RendererName();
    }
  }
  return best;
}

void Print(const char* what, const Figure& f, const char* unit, const char* goal, bool met) {
  std::printf("%-9s %10.3f %-7s goal %-10s %-4s hash %016llx\n", what, f.value, unit, goal, met ? "met" : "MISSED",
              static_cast<unsigned long long>(f.hash));
}

}  // namespace

// One run for an instruction count: the same levels, run seed and frames with or without a
// recorder, so that the difference is the recording's.
int AutoplayOnce(bool record, int first, int levels) {
  Game game;
  game.scene.SetRunSeed(7);
  ReplayRecorder* recorder = record ? &ReplayRecorder::Attach(game.scene, game.content.Hash()) : nullptr;
  size_t recorded = 0;
  if (recorder) recorder->onRecorded = [&](const Replay&) { ++recorded; };
  game.Load();
  LevelController* controller = LevelController::instance(game.scene);
  const int count = static_cast<int>(controller->levelList.size());
  if (count == 0) {
    std::fprintf(stderr, "bench_game: the content has no levels to play\n");
    return 2;
  }
  controller->levelIndex = std::clamp(first, 0, count - 1);
  if (levels <= 0) levels = count - controller->levelIndex;
  int played = 0;
  long frames = 0;
  uint64_t hash = 1469598103934665603ull;
  CALLGRIND_START_INSTRUMENTATION;
  for (; frames < 60L * 60 * 20 && played < levels; ++frames) {
    game.scene.Frame(kFrame);
    if (const auto result = game.bot->AfterFrame()) {
      ++played;
      hash = Hash(Hash(hash, result->saved), result->dead);
      game.bot->restart = played < levels;
    }
  }
  if (recorder) recorder->Finish(Replay::End::Stop);
  CALLGRIND_STOP_INSTRUMENTATION;
  std::printf("autoplay-once %s: %d levels, %ld frames, hash %016llx%s\n", record ? "recorded" : "unrecorded", played,
              frames, static_cast<unsigned long long>(hash), record ? (", " + std::to_string(recorded) + " replays").c_str() : "");
  return played == levels ? 0 : 2;
}

int main(int argc, char** argv) {
  const bench_support::BenchArguments args = bench_support::ParseArguments(
      argc, argv, "bench_game",
      "[frame|autoplay [LEVELS]|window [auto|high|low]|headless|autoplay-once [record] [FIRST] [LEVELS]]");
  contentDir = args.contentDir;
  const std::string mode = args.positional.empty() ? "headless" : args.positional[0];
  const int levels = args.positional.size() > 1 ? std::atoi(args.positional[1].c_str()) : 0;
  if (mode == "autoplay-once") {
    size_t arg = 1;
    const bool record = args.positional.size() > arg && args.positional[arg] == "record";
    if (record) ++arg;
    const int first = args.positional.size() > arg ? std::atoi(args.positional[arg].c_str()) : 0;
    const int count = args.positional.size() > arg + 1 ? std::atoi(args.positional[arg + 1].c_str()) : 0;
    engine::LogCapture quiet;
    return AutoplayOnce(record, first, count);
  }
  engine::LogCapture quiet;  // the game's own log lines stay out of the figures
  const int usable = bench_support::UsableCores();
  std::printf("# %d of %u cores; best of a few runs\n", usable, std::thread::hardware_concurrency());
  if (mode == "frame" || mode == "headless") {
    const Figure f = FrameMidRun();
    Print("frame", f, "ms", "< 0.3", f.value < 0.3);
  }
  if (mode == "autoplay" || mode == "headless") {
    FrameTimes times;
    const Figure f = AutoplayEveryLevel(times, levels);
    Print("autoplay", f, "x", ">= 30", f.value >= 30.0);
    const std::string worstAt = times.worstLevel < 0 ? "the first frame, which loads the game"
                                : "level " + std::to_string(times.worstLevel) +
                                      (times.worstReloaded ? ", built in that frame" : "");
    std::printf("          %ld frames: %.3f ms on average, worst %.3f ms (%s), worst in play %.3f ms\n",
                times.frames, times.averageMs, times.worstMs, worstAt.c_str(), times.worstInPlayMs);
  }
  if (mode == "window") {
    const engine::RenderQuality quality =
        engine::RenderQualityNamed(args.positional.size() > 1 ? args.positional[1] : "auto")
            .value_or(engine::RenderQuality::Auto);
    float scale = 1.0f;
    engine::RenderTier tier;
    std::string gpu;
    const Figure f = WindowMidRun(quality, scale, tier, gpu);
    Print("window", f, "fps", ">= 55", f.value >= 55.0);
    std::printf("          quality %s on %s: %d samples, %d shadow taps, render scale %.2f (%dx%d)\n",
                std::string(engine::NameOf(quality)).c_str(), gpu.c_str(), tier.msaaSamples, tier.shadowTaps, scale,
                f.stats.sceneWidth, f.stats.sceneHeight);
    std::printf("          %d draw calls, %ld triangles, %d instances a frame\n", f.stats.drawCalls,
                f.stats.triangles, f.stats.instances);
  }
  if (mode != "frame" && mode != "autoplay" && mode != "window" && mode != "headless") {
    std::fprintf(stderr,
                 "usage: bench_game [frame|autoplay [LEVELS]|window [auto|high|low]|headless|"
                 "autoplay-once [record] [FIRST] [LEVELS]] [--content DIR]\n");
    return 2;
  }
  return 0;
}
